/*
 * Runs other threads' calls on the thread that built the host. A worker's CallOnUiThread queues a
 * Task on its own stack and waits. The UI thread, in RunUntil or ProcessPendingCalls, runs the
 * Task and marks it done. Posted calls wait in m_posted until due and run only when no waiting
 * call is queued. One mutex guards both queues, the quit code and the policy, and is released
 * while any call runs.
 */
#include "platform/window/console_host.h"

#include <algorithm>
#include <chrono>

#include "platform/window/handed_over_state.h"
#include "platform/window/window.h"

namespace platform {

namespace {
constexpr std::chrono::milliseconds kRecheckInterval{50};
}  // namespace

ConsoleHost::ConsoleHost() : m_uiThread(std::this_thread::get_id()) {}

ConsoleHost::~ConsoleHost() {
  // Unregisters only itself, so a host set later stays in place.
  if (GetHost() == this) SetHost(nullptr);
}

void ConsoleHost::SetDefaultAnswer(std::function<Answer(const MessageBoxRequest&)> policy) {
  std::lock_guard lock(m_mutex);
  m_defaultAnswer = std::move(policy);
}

std::optional<Answer> ConsoleHost::PolicyAnswer(const MessageBoxRequest& request) const {
  std::lock_guard lock(m_mutex);
  if (!m_defaultAnswer) return std::nullopt;
  // The policy runs under the mutex, so it must not call back into methods that take it.
  return m_defaultAnswer(request);
}

void ConsoleHost::ShowHandedOverStateFirst() {
  // The empty call blocks this worker until the UI thread takes it. RunOneTask shows handed-over
  // state before each call, so that state appears before the box.
  if (!IsUiThread() && HandedOverStatePending()) CallOnUiThread([] {});
}

Answer ConsoleHost::ShowMessageBox(const MessageBoxRequest& request) {
  ShowHandedOverStateFirst();
  return PolicyAnswer(request).value_or(DismissedAnswer(request.buttons));
}

void ConsoleHost::RunModal(Window& window) {
  if (m_defaultModal)
    RunModalScript(window, m_defaultModal);
  else
    window.EndDialog(kIdCancel);
}

void ConsoleHost::RunModalScript(Window& window, const std::function<void(Window&)>& script) {
  script(window);
  if (!window.IsModalEnded()) {
    // Failing and then cancelling means a modal run never returns with its dialog still open.
    Fail("dialog " + std::to_string(window.Template().id) + " left open by its script");
    window.EndDialog(kIdCancel);
  }
}

bool ConsoleHost::RunOneTask(std::unique_lock<std::mutex>& lock) {
  if (m_queue.empty()) return RunOnePosted(lock);
  // Waiting calls run before posted ones. The Task stays valid because its caller waits until done
  // is set under the lock.
  Task* task = m_queue.front();
  m_queue.pop_front();
  lock.unlock();
  // What a worker handed over before it asked is shown before its call runs.
  ShowHandedOverState();
  task->fn();
  lock.lock();
  task->done = true;
  m_changed.notify_all();
  return true;
}

bool ConsoleHost::RunOnePosted(std::unique_lock<std::mutex>& lock) {
  const auto now = std::chrono::steady_clock::now();
  // The first due call in posting order runs. It is moved out and erased before unlocking, so
  // calls posted meanwhile cannot disturb it.
  const auto due = std::find_if(m_posted.begin(), m_posted.end(), [&](const Posted& p) { return p.due <= now; });
  if (due == m_posted.end()) return false;
  std::function<void()> fn = std::move(due->fn);
  m_posted.erase(due);
  lock.unlock();
  fn();
  lock.lock();
  return true;
}

std::chrono::steady_clock::time_point ConsoleHost::NextWake() const {
  auto wake = std::chrono::steady_clock::now() + kRecheckInterval;
  for (const Posted& p : m_posted) wake = std::min(wake, p.due);
  return wake;
}

void ConsoleHost::PostToUiThread(std::function<void()> fn, std::chrono::milliseconds delay) {
  std::lock_guard lock(m_mutex);
  m_posted.push_back({std::move(fn), std::chrono::steady_clock::now() + delay});
  ++m_nPosts;
  m_changed.notify_all();
}

void ConsoleHost::CallOnUiThread(const std::function<void()>& fn) {
  // On the UI thread the call runs at once, because queueing it would leave the thread waiting on
  // itself.
  if (IsUiThread()) {
    fn();
    return;
  }
  Task task{fn, false};
  std::unique_lock lock(m_mutex);
  m_queue.push_back(&task);
  m_changed.notify_all();
  m_changed.wait(lock, [&] { return task.done; });
}

void ConsoleHost::ProcessPendingCalls() {
  std::unique_lock lock(m_mutex);
  while (RunOneTask(lock)) {
  }
}

void ConsoleHost::RunUntil(const std::function<bool()>& done) {
  std::unique_lock lock(m_mutex);
  for (;;) {
    lock.unlock();
    // done() runs unlocked, so it may call QuitCode or queue work.
    const bool finished = done();
    lock.lock();
    if (finished) return;
    // A state that changes without a queued call (a worker that clears its slot
    // after its last call) is looked at again after a short while.
    if (!RunOneTask(lock)) {
      // A new post ends the wait, since its due time may come before the wake time chosen here.
      const uint64_t posts = m_nPosts;
      m_changed.wait_until(lock, NextWake(),
                           [&] { return !m_queue.empty() || m_quitCode.has_value() || m_nPosts != posts; });
    }
    // After Quit, calls already queued still run; the loop ends only when the queue is empty, and
    // posted calls are left.
    if (m_quitCode && m_queue.empty()) {
      lock.unlock();
      if (!done()) Fail("message loop ended before the awaited state");
      return;
    }
  }
}

int ConsoleHost::RunMessageLoop() {
  // Returns the code given to Quit.
  RunUntil([this] { return QuitCode().has_value(); });
  return QuitCode().value_or(0);
}

std::optional<int> ConsoleHost::QuitCode() const {
  std::lock_guard lock(m_mutex);
  return m_quitCode;
}

void ConsoleHost::Quit(int exitCode) {
  std::lock_guard lock(m_mutex);
  m_quitCode = exitCode;
  m_changed.notify_all();
}

}  // namespace platform
