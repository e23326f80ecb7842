/*
 * Stands in for the console host in tests: each interactive call gets a scripted answer, and what
 * was asked is recorded. Message boxes are matched against a queue of expected texts, then against
 * PolicyAnswer, and otherwise go to Fail. Fail records the message and then calls the optional
 * failure handler outside the lock. Modal scripts are matched by template id anywhere in their
 * queue, while file dialogs and pop-up menus always take the front of theirs. After a test,
 * Leftovers turns unused scripts into failure lines, and Boxes and Failures hand back copies taken
 * under the mutex.
 */
#pragma once
// The tests' host: the console host with every box, dialog, file dialog and
// pop-up menu scripted and recorded. Message boxes are answered from a script
// and every box is recorded (text, caption, buttons, icon); a box nobody
// expected is a failure, answered with its safest button (Cancel, No, or OK),
// unless a default answer is set. A modal dialog nobody expected is a failure
// as well, unless a default modal is set.

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/console_host.h"
#include "platform/window/window.h"

namespace testsupport {

class ScriptingHost : public platform::ConsoleHost {
 public:
  // One entry per box shown, in order; expected is false only for a box that became a failure, and
  // answer is what the caller got back, which for a failure is the dismissed answer.
  struct RecordedBox {
    platform::MessageBoxRequest request;
    platform::Answer answer;
    bool expected;
  };

  // Scripts, consumed in order. A box must show this exact text.
  void ExpectMessageBox(std::string text, platform::Answer answer = platform::Answer::Ok) {
    std::lock_guard lock(m_mutex);
    m_expectedBoxes.emplace_back(std::move(text), answer);
  }
  // The next modal loop of that template runs script, which must end the dialog.
  void ExpectModal(int templateId, std::function<void(platform::Window&)> script) {
    // Scripts for one template id run in the order queued; RunModal takes the first entry with a
    // matching id, so scripts for different templates may be queued in any order.
    m_expectedModals.emplace_back(templateId, std::move(script));
  }
  // The next file dialog answers path (nothing: cancelled).
  void ExpectFileDialog(std::optional<std::string> path) { m_expectedFiles.push_back(std::move(path)); }
  // The next pop-up menu answers command (0: dismissed).
  void ExpectPopupMenu(int command) { m_expectedPopups.push_back(command); }
  // QueryLockKeys returns whatever was set last, and the default-constructed value until then.
  void SetLockKeys(platform::LockKeys keys) { m_lockKeys = keys; }
  // Called with every failure as it happens (a test's ADD_FAILURE), besides recording it.
  void SetFailureHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(m_mutex);
    m_onFailure = std::move(handler);
  }
  void SetPrintDialogAnswer(bool print) { m_bPrintAnswer = print; }
  // OpenHelp answers this (true unless told).
  void SetHelpOpens(bool opens) { m_bHelpOpens = opens; }

  // Returns a copy, so the caller can inspect it while the host goes on recording boxes.
  std::vector<RecordedBox> Boxes() const {
    std::lock_guard lock(m_mutex);
    return m_boxes;
  }
  void ClearBoxes() {
    std::lock_guard lock(m_mutex);
    m_boxes.clear();
  }
  std::vector<std::string> Failures() const {
    std::lock_guard lock(m_mutex);
    return m_failures;
  }
  // Scripts not used up, as failures.
  std::vector<std::string> Leftovers() const {
    // Each unused box and dialog script gives its own line; pending file dialogs and pop-up menus
    // give one line each, however many are queued.
    std::vector<std::string> left;
    std::lock_guard lock(m_mutex);
    for (const auto& [text, answer] : m_expectedBoxes) left.push_back("message box never shown: " + text);
    for (const auto& [id, script] : m_expectedModals) left.push_back("dialog never shown: " + std::to_string(id));
    if (!m_expectedFiles.empty()) left.push_back("file dialog never shown");
    if (!m_expectedPopups.empty()) left.push_back("pop-up menu never shown");
    return left;
  }
  std::vector<platform::FileFilter> FileDialogsShown() const { return m_fileDialogs; }
  std::vector<int> PopupMenusShown() const { return m_popupMenus; }
  std::vector<platform::Point> PopupPositions() const { return m_popupPositions; }
  int WaitCursorCount() const { return m_nWaitCursor; }
  int PumpCount() const { return m_nPumps; }
  std::vector<platform::Window*> RealisedWindows() const { return m_windows; }
  platform::FrameWindow* RealisedFrame() const { return m_pFrame; }
  int PrintDialogsShown() const { return m_nPrintDialogs; }
  std::vector<std::string> HelpOpened() const { return m_helpOpened; }

  // Only the front script is tried. If its text differs, the box falls to the policy, and failing
  // that it is a failure, while the script stays queued. Example: with "A" then "B" queued,
  // showing "B" first fails with "expected: A", and both stay queued.
  platform::Answer ShowMessageBox(const platform::MessageBoxRequest& request) override {
    ShowHandedOverStateFirst();
    std::string failure;
    // A dismissed box of these buttons gives this answer, and it stands when neither a script nor
    // the policy answers.
    platform::Answer answer = platform::DismissedAnswer(request.buttons);
    {
      std::lock_guard lock(m_mutex);
      bool expected = false;
      if (!m_expectedBoxes.empty() && m_expectedBoxes.front().first == request.text) {
        answer = m_expectedBoxes.front().second;
        m_expectedBoxes.pop_front();
        expected = true;
      } else if (const std::optional<platform::Answer> policy = PolicyAnswer(request)) {
        answer = *policy;
        expected = true;
      } else {
        failure = "unexpected message box (" + std::string(ButtonsName(request.buttons)) + "): " + request.text;
        if (!m_expectedBoxes.empty()) failure += "\n  expected: " + m_expectedBoxes.front().first;
      }
      m_boxes.push_back({request, answer, expected});
    }
    // Fail takes the same non-recursive mutex, so it must run after the lock above is released.
    if (!failure.empty()) Fail(failure);
    return answer;
  }
  void PumpEvents() override {
    ++m_nPumps;
    ConsoleHost::PumpEvents();
  }
  void BeginWaitCursor() override { ++m_nWaitCursor; }
  // An unmatched end is reported and leaves the count at zero instead of going negative, so
  // WaitCursorCount still shows how many begins were left open.
  void EndWaitCursor() override {
    if (m_nWaitCursor == 0) {
      Fail("wait cursor ended more often than begun");
      return;
    }
    --m_nWaitCursor;
  }
  void RealiseWindow(platform::Window& window) override {
    // A window realised twice is listed once, so a single DestroyWindow removes it from
    // RealisedWindows.
    if (std::find(m_windows.begin(), m_windows.end(), &window) == m_windows.end()) m_windows.push_back(&window);
  }
  void DestroyWindow(platform::Window& window) override {
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), &window), m_windows.end());
  }
  void RunModal(platform::Window& window) override {
    const int id = window.Template().id;
    const auto it = std::find_if(m_expectedModals.begin(), m_expectedModals.end(),
                                 [id](const auto& entry) { return entry.first == id; });
    if (it != m_expectedModals.end()) {
      // The script is copied out before erase, because erasing invalidates the iterator that holds
      // it.
      const std::function<void(platform::Window&)> script = it->second;
      m_expectedModals.erase(it);
      // The window is listed as realised before its script runs, so code the script drives can
      // find it in RealisedWindows.
      m_windows.push_back(&window);
      RunModalScript(window, script);
    } else if (HasDefaultModal()) {
      m_windows.push_back(&window);
      ConsoleHost::RunModal(window);
    } else {
      Fail("unexpected dialog " + std::to_string(id));
      // An unexpected dialog is ended with the Cancel id, so its caller sees it as cancelled.
      window.EndDialog(platform::kIdCancel);
    }
  }
  void RealiseFrame(platform::FrameWindow& frame) override { m_pFrame = &frame; }
  void DestroyFrame(platform::FrameWindow& frame) override {
    // Only the frame currently held is forgotten; destroying any other frame leaves RealisedFrame
    // unchanged.
    if (m_pFrame == &frame) m_pFrame = nullptr;
  }
  // Every menu shown is recorded with its screen position. When nothing is queued, the answer is 0
  // (dismissed) and no failure is raised, unlike an unscripted file dialog.
  int TrackPopupMenu(const platform::MenuResource& menu, platform::Point screen, platform::FrameWindow&) override {
    m_popupMenus.push_back(menu.id);
    m_popupPositions.push_back(screen);
    if (m_expectedPopups.empty()) return 0;
    const int command = m_expectedPopups.front();
    m_expectedPopups.pop_front();
    return command;
  }
  std::optional<std::string> ChooseFileToOpen(const platform::FileFilter& filter) override {
    m_fileDialogs.push_back(filter);
    if (m_expectedFiles.empty()) {
      Fail("unexpected file dialog");
      return std::nullopt;
    }
    // A queued nullopt also answers as cancelled, but it counts as expected.
    auto path = m_expectedFiles.front();
    m_expectedFiles.pop_front();
    return path;
  }
  platform::LockKeys QueryLockKeys() const override { return m_lockKeys; }
  bool ShowPrintDialog() override {
    ++m_nPrintDialogs;
    return m_bPrintAnswer;
  }
  // Records the path; answers as SetHelpOpens says.
  bool OpenHelp(const std::string& path) override {
    m_helpOpened.push_back(path);
    return m_bHelpOpens;
  }

 protected:
  // The handler is copied under the lock and called after it, so a handler that calls back into
  // the host, for instance into Failures, does not deadlock.
  void Fail(const std::string& message) override {
    std::function<void(const std::string&)> handler;
    {
      std::lock_guard lock(m_mutex);
      m_failures.push_back(message);
      handler = m_onFailure;
    }
    if (handler) handler(message);
  }

 private:
  static const char* ButtonsName(platform::Buttons buttons) {
    switch (buttons) {
      case platform::Buttons::Ok: return "OK";
      case platform::Buttons::OkCancel: return "OK/Cancel";
      case platform::Buttons::YesNo: return "Yes/No";
    }
    // Reached only for a value outside the three named cases.
    return "?";
  }

  mutable std::mutex m_mutex;  // boxes, failures
  std::deque<std::pair<std::string, platform::Answer>> m_expectedBoxes;
  std::vector<RecordedBox> m_boxes;
  std::vector<std::string> m_failures;
  std::function<void(const std::string&)> m_onFailure;

  std::deque<std::pair<int, std::function<void(platform::Window&)>>> m_expectedModals;
  std::deque<std::optional<std::string>> m_expectedFiles;
  std::deque<int> m_expectedPopups;
  std::vector<platform::FileFilter> m_fileDialogs;
  std::vector<int> m_popupMenus;
  std::vector<platform::Point> m_popupPositions;
  std::vector<platform::Window*> m_windows;
  platform::FrameWindow* m_pFrame = nullptr;
  platform::LockKeys m_lockKeys;
  int m_nWaitCursor = 0;
  int m_nPumps = 0;
  int m_nPrintDialogs = 0;
  // Print dialogs answer false until SetPrintDialogAnswer says otherwise; each one is counted
  // either way.
  bool m_bPrintAnswer = false;
  std::vector<std::string> m_helpOpened;
  bool m_bHelpOpens = true;
};

}  // namespace testsupport
