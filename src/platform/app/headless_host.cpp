/*
 * Implements the display-less host that tests and the command line script. Message boxes, modal
 * dialogs, file dialogs and pop-up menus are answered from queues filled by the Expect calls and
 * are recorded; anything unscripted goes through Fail, which records it and calls the failure
 * handler. Calls from other threads either run inline under m_inlineMutex or are queued as Task
 * pointers that the UI thread runs in RunOneTask while the caller waits on m_changed. Posted calls
 * wait in m_posted until due. RunUntil and RunMessageLoop drive both, waking on new work, a quit
 * or a new post, and otherwise after at most kRecheckInterval.
 */
#include "platform/app/headless_host.h"

#include <algorithm>
#include <chrono>

#include "platform/app/handed_over_state.h"
#include "platform/window/window.h"

namespace platform {

namespace {
// Longest sleep of RunUntil with nothing due, so a state changed without a queued call is still
// seen.
constexpr std::chrono::milliseconds kRecheckInterval{50};
const char* ButtonsName(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return "OK";
    case Buttons::OkCancel: return "OK/Cancel";
    case Buttons::YesNo: return "Yes/No";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

// An unexpected box gets the answer that declines: OK only when it is the sole button.
Answer SafestAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel: return Answer::Cancel;
    case Buttons::YesNo: return Answer::No;
  }
  return Answer::Ok;
}
}  // namespace

// The constructing thread is the one IsUiThread reports as the UI thread.
HeadlessHost::HeadlessHost() : m_uiThread(std::this_thread::get_id()) {}

HeadlessHost::~HeadlessHost() {
  // Unregisters only when this host is still the current one.
  if (GetHost() == this) SetHost(nullptr);
}

void HeadlessHost::ExpectMessageBox(std::string text, Answer answer) {
  std::lock_guard lock(m_mutex);
  m_expectedBoxes.emplace_back(std::move(text), answer);
}

void HeadlessHost::SetDefaultAnswer(std::function<Answer(const MessageBoxRequest&)> policy) {
  std::lock_guard lock(m_mutex);
  m_defaultAnswer = std::move(policy);
}

void HeadlessHost::ExpectModal(int templateId, std::function<void(Window&)> script) {
  // The modal, file and pop-up scripts are not guarded by m_mutex, unlike the box script.
  m_expectedModals.emplace_back(templateId, std::move(script));
}

void HeadlessHost::ExpectFileDialog(std::optional<std::string> path) { m_expectedFiles.push_back(std::move(path)); }

void HeadlessHost::ExpectPopupMenu(int command) { m_expectedPopups.push_back(command); }

void HeadlessHost::SetFailureHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard lock(m_mutex);
  m_onFailure = std::move(handler);
}

void HeadlessHost::Fail(const std::string& message) {
  // The handler is copied under the lock and called after release, so a handler that calls
  // Failures or Boxes does not deadlock on the non-recursive m_mutex.
  std::function<void(const std::string&)> handler;
  {
    std::lock_guard lock(m_mutex);
    m_failures.push_back(message);
    handler = m_onFailure;
  }
  if (handler) handler(message);
}

std::vector<HeadlessHost::RecordedBox> HeadlessHost::Boxes() const {
  std::lock_guard lock(m_mutex);
  return m_boxes;
}

void HeadlessHost::ClearBoxes() {
  std::lock_guard lock(m_mutex);
  m_boxes.clear();
}

std::vector<std::string> HeadlessHost::Failures() const {
  std::lock_guard lock(m_mutex);
  return m_failures;
}

std::vector<std::string> HeadlessHost::Leftovers() const {
  std::vector<std::string> left;
  std::lock_guard lock(m_mutex);
  for (const auto& [text, answer] : m_expectedBoxes) left.push_back("message box never shown: " + text);
  for (const auto& [id, script] : m_expectedModals) left.push_back("dialog never shown: " + std::to_string(id));
  // Unconsumed boxes and dialogs are listed one by one, file dialogs and pop-ups once each
  // whatever their number.
  if (!m_expectedFiles.empty()) left.push_back("file dialog never shown");
  if (!m_expectedPopups.empty()) left.push_back("pop-up menu never shown");
  return left;
}

Answer HeadlessHost::ShowMessageBox(const MessageBoxRequest& request) {
  // The box is answered on the asking thread; what that worker handed over is
  // shown first, as on a desktop, where the UI thread shows both in turn.
  if (!IsUiThread() && !m_bForeignInline && HandedOverStatePending()) CallOnUiThread([] {});
  std::string failure;
  Answer answer = SafestAnswer(request.buttons);
  {
    std::lock_guard lock(m_mutex);
    bool expected = false;
    // Only the front script is matched: a box with other text leaves it in place, falls to the
    // default policy or fails, and the failure names the expected text.
    if (!m_expectedBoxes.empty() && m_expectedBoxes.front().first == request.text) {
      answer = m_expectedBoxes.front().second;
      m_expectedBoxes.pop_front();
      expected = true;
    } else if (m_defaultAnswer) {
      answer = m_defaultAnswer(request);
      expected = true;
    } else {
      failure = "unexpected message box (" + std::string(ButtonsName(request.buttons)) + "): " + request.text;
      if (!m_expectedBoxes.empty()) failure += "\n  expected: " + m_expectedBoxes.front().first;
    }
    // Every box is recorded with the answer given, expected or not.
    m_boxes.push_back({request, answer, expected});
  }
  // Fail runs after m_mutex is released, since it locks it.
  if (!failure.empty()) Fail(failure);
  return answer;
}

bool HeadlessHost::RunOneTask(std::unique_lock<std::mutex>& lock) {
  // Queued cross-thread calls come first; posted calls run only when that queue is empty.
  if (m_queue.empty()) return RunOnePosted(lock);
  Task* task = m_queue.front();
  m_queue.pop_front();
  // Unlocked while running so the call can queue, post or lock m_mutex itself.
  lock.unlock();
  // What a worker handed over before it asked is shown before its call runs.
  ShowHandedOverState();
  task->fn();
  lock.lock();
  // The Task lives on the waiting caller's stack, so it is marked done under the lock and not
  // touched after; notify_all lets CallOnUiThread return.
  task->done = true;
  m_changed.notify_all();
  return true;
}

bool HeadlessHost::RunOnePosted(std::unique_lock<std::mutex>& lock) {
  const auto now = std::chrono::steady_clock::now();
  // The first due entry in posting order runs: A posted with 100 ms then B with 0 ms lets B run
  // first.
  const auto due = std::find_if(m_posted.begin(), m_posted.end(), [&](const Posted& p) { return p.due <= now; });
  if (due == m_posted.end()) return false;
  // Moved out and erased before running, so fn may post again without invalidating the iterator.
  std::function<void()> fn = std::move(due->fn);
  m_posted.erase(due);
  lock.unlock();
  fn();
  lock.lock();
  return true;
}

std::chrono::steady_clock::time_point HeadlessHost::NextWake() const {
  auto wake = std::chrono::steady_clock::now() + kRecheckInterval;
  // A call due in 20 ms shortens the 50 ms wait to 20; an overdue one gives a past time, so the
  // wait returns at once.
  for (const Posted& p : m_posted) wake = std::min(wake, p.due);
  return wake;
}

void HeadlessHost::PostToUiThread(std::function<void()> fn, std::chrono::milliseconds delay) {
  // Inline mode runs a foreign post at once, ignoring the delay, serialised by the recursive mutex
  // so an inline call may nest another.
  if (!IsUiThread() && m_bForeignInline) {
    std::lock_guard inlineLock(m_inlineMutex);
    fn();
    return;
  }
  std::lock_guard lock(m_mutex);
  m_posted.push_back({std::move(fn), std::chrono::steady_clock::now() + delay});
  // Lets a waiting RunUntil notice a post even though m_queue is unchanged.
  ++m_nPosts;
  m_changed.notify_all();
}

void HeadlessHost::CallOnUiThread(const std::function<void()>& fn) {
  if (IsUiThread()) {
    fn();
    return;
  }
  if (m_bForeignInline) {
    std::lock_guard inlineLock(m_inlineMutex);
    fn();
    return;
  }
  // The queue holds a pointer to this stack Task; the wait below keeps it alive until the UI
  // thread sets done.
  Task task{fn, false};
  std::unique_lock lock(m_mutex);
  m_queue.push_back(&task);
  m_changed.notify_all();
  // Blocks until the UI thread runs the call through PumpEvents, RunUntil or RunMessageLoop.
  m_changed.wait(lock, [&] { return task.done; });
}

void HeadlessHost::ProcessPendingCalls() {
  std::unique_lock lock(m_mutex);
  // Runs until neither a queued nor a due posted call remains, including calls queued by the ones
  // it runs.
  while (RunOneTask(lock)) {
  }
}

void HeadlessHost::RunUntil(const std::function<bool()>& done) {
  std::unique_lock lock(m_mutex);
  for (;;) {
    // done() is called unlocked because it may lock m_mutex itself, as RunMessageLoop's does.
    lock.unlock();
    const bool finished = done();
    lock.lock();
    if (finished) return;
    // A state that changes without a queued call (a worker that clears its slot
    // after its last call) is looked at again after a short while.
    if (!RunOneTask(lock)) {
      // Snapshot of the post count, so the wait ends when anything is posted meanwhile.
      const uint64_t posts = m_nPosts;
      m_changed.wait_until(lock, NextWake(),
                           [&] { return !m_queue.empty() || m_quitCode.has_value() || m_nPosts != posts; });
    }
    // A quit ends the loop only once queued calls are drained; a done() still false then is a
    // failure.
    if (m_quitCode && m_queue.empty()) {
      lock.unlock();
      if (!done()) Fail("message loop ended before the awaited state");
      return;
    }
  }
}

void HeadlessHost::PumpEvents() {
  ++m_nPumps;
  ProcessPendingCalls();
}

void HeadlessHost::EndWaitCursor() {
  // An End without a Begin is a failure and the count stays at zero.
  if (m_nWaitCursor == 0) {
    Fail("wait cursor ended more often than begun");
    return;
  }
  --m_nWaitCursor;
}

void HeadlessHost::RealiseWindow(Window& window) {
  // Realising a window twice keeps one entry.
  if (std::find(m_windows.begin(), m_windows.end(), &window) == m_windows.end()) m_windows.push_back(&window);
}

void HeadlessHost::DestroyWindow(Window& window) {
  m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), &window), m_windows.end());
}

void HeadlessHost::RunModal(Window& window) {
  const int id = window.Template().id;
  // The first script for this template id anywhere in the queue is used, not only the front.
  const auto it = std::find_if(m_expectedModals.begin(), m_expectedModals.end(),
                               [id](const auto& entry) { return entry.first == id; });
  std::function<void(Window&)> script;
  if (it != m_expectedModals.end()) {
    script = it->second;
    m_expectedModals.erase(it);
  } else if (m_defaultModal) {
    script = m_defaultModal;
  } else {
    Fail("unexpected dialog " + std::to_string(id));
    // An unscripted dialog ends with Cancel and is not added to the windows.
    window.EndDialog(kIdCancel);
    return;
  }
  m_windows.push_back(&window);
  script(window);
  // A script must end the dialog; one left open is a failure and is cancelled.
  if (!window.IsModalEnded()) {
    Fail("dialog " + std::to_string(id) + " left open by its script");
    window.EndDialog(kIdCancel);
  }
}

// Nothing to do: RunModal returns once its script has run.
void HeadlessHost::EndModal(Window&) {}

void HeadlessHost::DestroyFrame(FrameWindow& frame) {
  if (m_pFrame == &frame) m_pFrame = nullptr;
}

int HeadlessHost::TrackPopupMenu(const MenuResource& menu, Point screen, FrameWindow&) {
  m_popupMenus.push_back(menu.id);
  m_popupPositions.push_back(screen);
  // Without a script the menu counts as dismissed, which is not a failure.
  if (m_expectedPopups.empty()) return 0;
  const int command = m_expectedPopups.front();
  m_expectedPopups.pop_front();
  return command;
}

std::optional<std::string> HeadlessHost::ChooseFileToOpen(const FileFilter& filter) {
  m_fileDialogs.push_back(filter);
  if (m_expectedFiles.empty()) {
    // An unexpected file dialog fails and answers as cancelled.
    Fail("unexpected file dialog");
    return std::nullopt;
  }
  auto path = m_expectedFiles.front();
  m_expectedFiles.pop_front();
  return path;
}

int HeadlessHost::RunMessageLoop() {
  RunUntil([this] {
    // Locks by itself because RunUntil calls the predicate without the lock.
    std::lock_guard lock(m_mutex);
    return m_quitCode.has_value();
  });
  return m_quitCode.value_or(0);
}

void HeadlessHost::Quit(int exitCode) {
  std::lock_guard lock(m_mutex);
  // A later Quit replaces an earlier code; the notify wakes a waiting RunUntil.
  m_quitCode = exitCode;
  m_changed.notify_all();
}

}  // namespace platform
