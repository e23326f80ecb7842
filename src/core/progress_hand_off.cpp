/*
 * Hands progress from a worker thread to the UI thread. Report, End and Status merge into one
 * Pending under the mutex and post at most one Show, spaced by kShowInterval. Show or Take then
 * takes the Pending whole and applies it outside the lock. The weak pointer in each post makes a
 * Show that outlives the hand-off do nothing.
 */
#include "core/progress_hand_off.h"

#include <utility>

#include "core/main_form_link.h"

struct ProgressHandOff::Shared {
  mutable std::mutex mutex;
  bool active = false;
  Pending pending;
  // True from posting until that Show takes the Pending, so later reports merge into it instead of
  // posting again.
  bool showPosted = false;
  bool applying = false;  // taken and being shown: not on the screen yet
  std::chrono::steady_clock::time_point lastShown{};
};

ProgressHandOff::ProgressHandOff(std::atomic<bool>& cancel, Apply apply, Post post)
    : m_cancel(cancel), m_apply(std::move(apply)), m_post(std::move(post)), m_shared(std::make_shared<Shared>()) {}

// A show still posted finds the channel gone (both run on the UI thread).
ProgressHandOff::~ProgressHandOff() = default;

bool ProgressHandOff::IsActive() const {
  std::lock_guard lock(m_shared->mutex);
  return m_shared->active;
}

bool ProgressHandOff::HasPending() const {
  std::lock_guard lock(m_shared->mutex);
  return !m_shared->pending.Empty() || m_shared->applying;
}

bool ProgressHandOff::Report(std::optional<int> pos, const std::string& text, const Log& log, bool post) {
  std::unique_lock lock(m_shared->mutex);
  Pending& p = m_shared->pending;
  const bool active = m_shared->active;
  if (active) {
    // A position replaces the last one and drops the counted steps: Report(5), Report(), Report()
    // leaves pos 5 with 2 steps.
    if (pos) {
      p.pos = pos;
      p.steps = 0;
    } else {
      ++p.steps;
    }
  }
  if (!text.empty()) {
    p.caption = text;
    // Under the lock: a Cancel on the UI thread decides the prefix of the
    // lines after it, and the lines keep the order of the calls.
    if (log) log(active ? text : kInactiveMessagePrefix + text);
  }
  // An inactive report without text has nothing to show.
  if (post && (active || !text.empty())) RequestShow(lock);
  return active;
}

bool ProgressHandOff::End(bool post) {
  std::unique_lock lock(m_shared->mutex);
  if (!m_shared->active) return false;
  m_shared->active = false;
  m_cancel = false;
  // The caption is kept and the end is marked, so the next Show still ends the bar.
  m_shared->pending.pos.reset();
  m_shared->pending.steps = 0;
  m_shared->pending.ended = true;
  if (post) RequestShow(lock);
  return true;
}

void ProgressHandOff::Status(const std::string& text) {
  std::unique_lock lock(m_shared->mutex);
  m_shared->pending.caption = text;
  RequestShow(lock);
}

void ProgressHandOff::RequestShow(std::unique_lock<std::mutex>& lock) {
  if (m_shared->showPosted) return;
  m_shared->showPosted = true;
  const auto since = std::chrono::steady_clock::now() - m_shared->lastShown;
  // The delay is whatever is left of kShowInterval since the last show, rounded up so a show never
  // comes early; it is zero once the interval has passed.
  const auto delay = since >= kShowInterval
                         ? std::chrono::milliseconds(0)
                         : std::chrono::ceil<std::chrono::milliseconds>(kShowInterval - since);
  // m_post is called without the mutex held.
  lock.unlock();
  std::weak_ptr<Shared> alive = m_shared;
  m_post(
      [this, alive] {
        if (alive.lock()) Show();
      },
      delay);
}

void ProgressHandOff::Show() {
  Pending pending;
  {
    std::lock_guard lock(m_shared->mutex);
    pending = std::exchange(m_shared->pending, Pending{});
    m_shared->showPosted = false;
    m_shared->lastShown = std::chrono::steady_clock::now();
    // Keeps HasPending true until m_apply has put the taken values on screen.
    m_shared->applying = !pending.Empty();
  }
  ShowTaken(pending);
}

void ProgressHandOff::ShowTaken(const Pending& pending) {
  if (pending.Empty()) return;
  m_apply(pending);
  std::lock_guard lock(m_shared->mutex);
  m_shared->applying = false;
}

void ProgressHandOff::Take(const std::function<void(bool& active, std::atomic<bool>& cancel)>& decide) {
  Pending pending;
  {
    std::lock_guard lock(m_shared->mutex);
    pending = std::exchange(m_shared->pending, Pending{});
    // decide runs under the mutex, so no Report can fall between taking the Pending and changing
    // active. It must not call back into the hand-off, whose mutex is not recursive.
    decide(m_shared->active, m_cancel);
    m_shared->applying = !pending.Empty();
  }
  ShowTaken(pending);
}
