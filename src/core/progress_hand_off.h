#pragma once
// How a worker thread reports progress without waiting for the UI thread.
// The run's state (active or not) lives here, so a report answers at once
// whether the run was still active; what the report changes on the screen is
// kept as the latest state (position, steps, caption, end of run) and shown
// by the UI thread at its own pace, at most once per interval. Log lines are
// appended by the reporting thread itself, in call order, so none is lost or
// reordered; only what is drawn is coalesced.
//
// The UI thread shows the pending state before it acts on the channel itself
// (Take), and ahead of every call a worker makes onto it (a question the
// operator must answer), so the screen never runs behind what it shows next.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class ProgressHandOff {
 public:
  // What the reports since the last show change on the screen, in effect
  // order: the position, then the steps after it, then the end of the run
  // (which puts the bar back to its start); the caption is independent.
  struct Pending {
    std::optional<int> pos;
    int steps = 0;
    std::optional<std::string> caption;
    bool ended = false;
    bool Empty() const { return !pos && steps == 0 && !caption && !ended; }
  };
  using Apply = std::function<void(const Pending&)>;
  // Asks the UI thread to run `show` after about `delay`, without waiting.
  using Post = std::function<void(std::function<void()> show, std::chrono::milliseconds delay)>;
  using Log = std::function<void(const std::string&)>;

  // About 60 shows a second at most.
  static constexpr std::chrono::milliseconds kShowInterval{16};

  // cancel is the form's m_bCancel: a run's start and end clear it, under the
  // same lock as the run state, so a Cancel and a worker's end never race.
  ProgressHandOff(std::atomic<bool>& cancel, Apply apply, Post post);
  ~ProgressHandOff();
  ProgressHandOff(const ProgressHandOff&) = delete;
  ProgressHandOff& operator=(const ProgressHandOff&) = delete;

  // Any thread.
  bool IsActive() const;
  // Reports not on the screen yet (pending, or being shown).
  bool HasPending() const;
  // A position (pos) or one step (none) with its text; an empty text changes
  // neither the caption nor the log. Returns whether the run is active.
  // A caller on the UI thread that shows at once passes post = false.
  bool Report(std::optional<int> pos, const std::string& text, const Log& log, bool post = true);
  // Ends an active run; false when none was.
  bool End(bool post = true);
  // The caption alone, without a log line.
  void Status(const std::string& text);

  // UI thread: decides on the run state under the lock (decide may change
  // active and the cancel flag), then shows what was pending before it, so
  // that the UI thread's own change to the controls comes after it.
  void Take(const std::function<void(bool& active, std::atomic<bool>& cancel)>& decide);
  // UI thread: shows what is pending now.
  void Show();

 private:
  struct Shared;
  void RequestShow(std::unique_lock<std::mutex>& lock);
  void ShowTaken(const Pending& pending);

  std::atomic<bool>& m_cancel;
  Apply m_apply;
  Post m_post;
  std::shared_ptr<Shared> m_shared;
};
