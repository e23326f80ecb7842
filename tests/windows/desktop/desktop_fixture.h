#pragma once
// The desktop program on the Win32 host under wine: the application object
// with its frame and form realised as the system's windows, a private
// settings store, message boxes and the file dialog answered by the test as
// they show, and keys delivered as the program's loops deliver them.

#include <gtest/gtest.h>
#include "win32/system.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/update_app.h"
#include "app/update_doc.h"
#include "platform/window/host.h"
#include "res/resources.h"
#include "support/samples.h"
#include "ui/main_form.h"
#include "ui/main_frame.h"
#include "ui/main_windows.h"
#include "win32/frame.h"
#include "win32/surface.h"
#include "win32/text.h"
#include "win32/win32_host.h"

namespace desktoptest {

using testsupport::Sample;

inline std::string TextOf(HWND hwnd) {
  wchar_t text[4096] = {};
  GetWindowTextW(hwnd, text, 4096);
  return win32::Utf8(text);
}

struct ShownBox {
  std::string title;
  std::string text;
  std::vector<int> buttons;  // IDOK, IDCANCEL, IDYES, IDNO as the box has them
  bool onUiThread;
};

// The message box's text: its longest static text.
inline BOOL CALLBACK LongestStatic(HWND hwnd, LPARAM found) {
  wchar_t className[16] = {};
  GetClassNameW(hwnd, className, 16);
  auto* text = reinterpret_cast<std::string*>(found);
  if (std::wstring(className) == L"Static" || std::wstring(className) == L"STATIC") {
    const std::string shown = TextOf(hwnd);
    if (shown.size() > text->size()) *text = shown;
  }
  return TRUE;
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<win32::Win32Host>();
    host->SetPumpInterval(std::chrono::milliseconds(0));
    platform::SetHost(host.get());
    // Boxes nobody answers are answered with their last button (Cancel or No), so a test fails instead of hanging.
    host->SetMessageBoxShownHook([this](HWND box) { AnswerBox(box); });
    settingsPath = std::filesystem::path(::testing::TempDir()) /
                   ("desktop-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini");
    app = std::make_unique<COVUpdateApp>(windows);
    app->SetSettingsPath(settingsPath);
    ASSERT_TRUE(app->InitInstance());
    doc = app->GetDocument();
    frame = dynamic_cast<CMainFrame*>(app->GetFrame());
    view = dynamic_cast<COVUpdateView*>(app->GetView());
    frameView = host->Frame();
    ASSERT_NE(frameView, nullptr);
    ASSERT_NE(frameView->Form(), nullptr);
    Process();
  }

  void TearDown() override {
    app.reset();
    Process();
    platform::SetHost(nullptr);
    host.reset();
  }

  void AnswerBox(HWND box) {
    ShownBox shown{TextOf(box), {}, {}, host->IsUiThread()};
    EnumChildWindows(box, &LongestStatic, reinterpret_cast<LPARAM>(&shown.text));
    if (TextOf(box) == "Open") {
      // The file dialog: the test's answer is a path, or nothing to cancel it.
      const std::string path = fileAnswers.empty() ? std::string() : fileAnswers.front();
      if (!fileAnswers.empty()) fileAnswers.erase(fileAnswers.begin());
      fileDialogs.push_back(shown);
      HWND name = GetDlgItem(box, 0x47C);  // the file name field
      if (name == nullptr) name = GetDlgItem(box, 0x480);
      if (!path.empty() && name != nullptr) SetWindowTextW(name, win32::Wide(path).c_str());
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(path.empty() ? IDCANCEL : IDOK, BN_CLICKED), 0);
      return;
    }
    for (int id : {IDOK, IDCANCEL, IDYES, IDNO})
      if (GetDlgItem(box, id) != nullptr) shown.buttons.push_back(id);
    boxes.push_back(shown);
    int answer = shown.buttons.empty() ? IDCANCEL : shown.buttons.back();
    if (!answers.empty()) {
      answer = answers.front();
      answers.erase(answers.begin());
    } else if (answerAll) {
      answer = answerAll(shown);
    }
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
  }

  // Runs the program's messages as its loop does, until none are waiting.
  void Process() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (host->PreTranslate(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // Runs messages until done holds; false after the time-out.
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      Process();
    }
    return true;
  }

  HWND Control(int id) const { return frameView->Form()->ControlHwnd(id); }
  // A click on the system's button, which tells its window as a mouse click does.
  void Click(int id) {
    SendMessageW(Control(id), BM_CLICK, 0, 0);
    Process();
  }
  bool Load(const std::string& sample) const { return app->OpenDocumentFile(Sample(sample)); }
  std::string Title() const { return TextOf(frameView->Hwnd()); }

  // A key pressed on a window, with the modifiers held or not, through the program's loop.
  void Key(HWND target, WPARAM vk, bool ctrl = false, bool alt = false, bool shift = false) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    BYTE saved[256];
    std::copy(std::begin(keys), std::end(keys), std::begin(saved));
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    keys[VK_MENU] = alt ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    MSG msg{target, alt && !ctrl ? static_cast<UINT>(WM_SYSKEYDOWN) : static_cast<UINT>(WM_KEYDOWN), vk, 1, static_cast<DWORD>(GetMessageTime()), {}};
    if (!host->PreTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    SetKeyboardState(saved);
    Process();
  }

  std::unique_ptr<win32::Win32Host> host;
  MainWindows windows;
  std::unique_ptr<COVUpdateApp> app;
  std::filesystem::path settingsPath;
  COVUpdateDoc* doc = nullptr;
  CMainFrame* frame = nullptr;
  COVUpdateView* view = nullptr;
  win32::FrameView* frameView = nullptr;
  std::vector<int> answers;
  std::function<int(const ShownBox&)> answerAll;
  std::vector<ShownBox> boxes;
  std::vector<std::string> fileAnswers;
  std::vector<ShownBox> fileDialogs;
};

}  // namespace desktoptest
