#pragma once
// The host of the command line: no display. Message boxes and modal dialogs are
// answered by policies the caller sets (the console's prompter), else by the
// button or command that changes nothing. The thread that constructs the host
// is its UI thread: calls from other threads wait in a queue until the UI
// thread runs them (PumpEvents, RunUntil, RunMessageLoop); posted calls are
// queued the same way without waiting.
//
// The tests' scripting host (tests/support/scripting_host.h) builds on it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/window/host.h"

namespace platform {

class ConsoleHost : public Host {
 public:
  ConsoleHost();
  ~ConsoleHost() override;
  ConsoleHost(const ConsoleHost&) = delete;
  ConsoleHost& operator=(const ConsoleHost&) = delete;

  // Answers the message boxes (nothing: the safest button answers).
  void SetDefaultAnswer(std::function<Answer(const MessageBoxRequest&)> policy);
  // Runs the modal loops; it must end the dialog (nothing: each ends with Cancel).
  void SetDefaultModal(std::function<void(Window&)> policy) { m_defaultModal = std::move(policy); }

  // UI thread: runs queued calls until done() holds (checked after each call and at the start).
  void RunUntil(const std::function<bool()>& done);
  // UI thread: runs the calls queued so far.
  void ProcessPendingCalls();
  std::optional<int> QuitCode() const;

  Answer ShowMessageBox(const MessageBoxRequest& request) override;
  void CallOnUiThread(const std::function<void()>& fn) override;
  // Queued for the UI thread's loop, which runs it once its delay has passed.
  void PostToUiThread(std::function<void()> fn, std::chrono::milliseconds delay) override;
  bool IsUiThread() const override { return std::this_thread::get_id() == m_uiThread; }
  void PumpEvents() override { ProcessPendingCalls(); }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void RealiseWindow(Window&) override {}
  void DestroyWindow(Window&) override {}
  void RunModal(Window& window) override;
  void EndModal(Window&) override {}
  void RealiseFrame(FrameWindow&) override {}
  void DestroyFrame(FrameWindow&) override {}
  int TrackPopupMenu(const MenuResource&, Point, FrameWindow&) override { return 0; }
  std::optional<std::string> ChooseFileToOpen(const FileFilter&) override { return std::nullopt; }
  LockKeys QueryLockKeys() const override { return {}; }
  int RunMessageLoop() override;
  void Quit(int exitCode) override;

 protected:
  // A box is answered on the asking thread: what that worker handed over is
  // shown first, as on a desktop, where the UI thread shows both in turn.
  void ShowHandedOverStateFirst();
  // The answer of the policy, or nothing when none is set.
  std::optional<Answer> PolicyAnswer(const MessageBoxRequest& request) const;
  bool HasDefaultModal() const { return static_cast<bool>(m_defaultModal); }
  // Runs script as the dialog's modal loop; a dialog it leaves open is a failure, ended with Cancel.
  void RunModalScript(Window& window, const std::function<void(Window&)>& script);
  // Something that should not happen did (the loop ended before the awaited
  // state); the command line has nobody to tell, a test host records it.
  virtual void Fail(const std::string& message) { (void)message; }

 private:
  struct Task {
    std::function<void()> fn;
    bool done = false;
  };
  struct Posted {
    std::function<void()> fn;
    std::chrono::steady_clock::time_point due;
  };
  bool RunOneTask(std::unique_lock<std::mutex>& lock);
  bool RunOnePosted(std::unique_lock<std::mutex>& lock);
  // When the loop looks again without being woken: the next posted call's due time at the latest.
  std::chrono::steady_clock::time_point NextWake() const;

  std::thread::id m_uiThread;
  mutable std::mutex m_mutex;  // the queue, the quit code, the answer policy
  std::condition_variable m_changed;
  std::deque<Task*> m_queue;
  std::deque<Posted> m_posted;  // in posting order; run when due
  uint64_t m_nPosts = 0;        // wakes a waiting loop to look at a new due time
  std::function<Answer(const MessageBoxRequest&)> m_defaultAnswer;
  std::function<void(Window&)> m_defaultModal;
  std::optional<int> m_quitCode;
};

}  // namespace platform
