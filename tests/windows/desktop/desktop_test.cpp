// The Win32 backend under wine: the frame, the form and the dialogs as the
// system's windows, input passed back to the models, boxes from any thread,
// the file dialog with a path in any script, and (with a simulated device on
// COM1) a whole update through the window.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "app/doc_messages.h"
#include "desktop_fixture.h"

#include <shlobj.h>
#include "ui/log_window.h"
#include "ui/serial_number_dlg.h"

using namespace res;
using desktoptest::DesktopTest;
using desktoptest::Sample;
using desktoptest::TextOf;

namespace {

constexpr const char* kMsgNoFileToTest =
    "A OV Hex File must be loaded before it can be tested.  \n\nPlease use \"File-Open...\" or press the open toolbar "
    "button.";

TEST_F(DesktopTest, TitleStatusPanesAndTheFormsControlsAtStart) {
  EXPECT_EQ(Title(), "Untitled - TalvexUpdate V.2.2a");
  EXPECT_TRUE(IsWindowVisible(frameView->Hwnd()));
  EXPECT_EQ(frameView->PaneText(0), "For Help, press F1");
  frame->OnIdle();
  EXPECT_EQ(frameView->PaneText(ID_INDICATOR_PORT), "Port Inactive");
  // Every control of the template is a window of the system's own class, in its start state.
  for (const auto& control : view->Controls()) {
    HWND hwnd = frameView->Form()->ControlHwnd(*control);
    ASSERT_NE(hwnd, nullptr) << control->GetDlgCtrlID();
    EXPECT_EQ(IsWindowVisible(hwnd) != FALSE, control->IsVisible()) << control->GetDlgCtrlID();
    EXPECT_EQ(IsWindowEnabled(hwnd) != FALSE, control->IsEnabled()) << control->GetDlgCtrlID();
  }
  EXPECT_EQ(TextOf(Control(IDC_LOAD_HEX)), view->GetDlgItem(IDC_LOAD_HEX)->GetWindowText());
  EXPECT_EQ(SendMessageW(Control(IDC_PORT), CB_GETCOUNT, 0, 0), static_cast<LRESULT>(view->m_cboPort->GetCount()));
  // The form's place in dialog units is the dialog manager's: its size is the template's.
  RECT units{0, 0, view->Template().cx, view->Template().cy};
  MapDialogRect(frameView->Form()->Hwnd(), &units);
  RECT client{};
  GetClientRect(frameView->Form()->Hwnd(), &client);
  EXPECT_EQ(client.right, units.right);
  EXPECT_EQ(client.bottom, units.bottom);
}

TEST_F(DesktopTest, AClickReachesTheFormsHandlerAndItsBoxShowsTheDesignsTextAndButtons) {
  view->m_btnTestHex->SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(Control(IDC_TEST_HEX)));
  Click(IDC_TEST_HEX);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kMsgNoFileToTest);
  EXPECT_EQ(boxes[0].title, "TalvexUpdate");
  EXPECT_EQ(boxes[0].buttons, std::vector<int>{IDOK});
}

TEST_F(DesktopTest, TestHexFileClickRunsTheTestAndShowsItsVerdict) {
  ASSERT_TRUE(Load("device.hex"));
  EXPECT_EQ(Title(), "device.hex - TalvexUpdate V.2.2a");
  Click(IDC_TEST_HEX);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kMsgTestPassed);
  ASSERT_TRUE(Load("broken-checksum.hex"));
  Click(IDC_TEST_HEX);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, kMsgTestFailed);
  EXPECT_EQ(host->WaitCursorCount(), 0);
}

TEST_F(DesktopTest, AcceleratorsFireTheirCommandsFromAnyControlOfTheFrame) {
  ASSERT_TRUE(Load("device.hex"));
  Key(Control(IDC_LOAD_HEX), 'N', true);
  EXPECT_EQ(Title(), "Untitled - TalvexUpdate V.2.2a");
  EXPECT_TRUE(doc->HasHexFile());  // New keeps the records
  Key(Control(IDC_PORT), 'T', true);  // no accelerator: nothing
  EXPECT_EQ(Title(), "Untitled - TalvexUpdate V.2.2a");
  EXPECT_TRUE(boxes.empty());
}

// Override 02's keys, from the form: its question, then the hidden buttons show.
TEST_F(DesktopTest, OverrideKeysAskAndShowTheAdvancedButtons) {
  answers = {IDYES};
  Key(Control(IDC_LOAD_HEX), 'A', true, true, true);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            " Activate Override 02: Advanced Control Functions Available?\n\n WARNING: Do not use unless necessary!");
  EXPECT_EQ(boxes[0].buttons, (std::vector<int>{IDYES, IDNO}));
  for (int id : {IDC_VIEW_RECORDS, IDC_VIEW_MEMORY, IDC_ADVANCED}) EXPECT_TRUE(IsWindowVisible(Control(id))) << id;
}

TEST_F(DesktopTest, EnterPressesTheFocusedButtonOrElseTheDefaultOne) {
  // The default button is Load Hex File: its file dialog is cancelled.
  SetFocus(Control(IDC_PORT));
  Key(Control(IDC_PORT), VK_RETURN);
  EXPECT_EQ(fileDialogs.size(), 1u);
  EXPECT_TRUE(boxes.empty());

  view->m_btnTestHex->SetEnabled(true);
  SetFocus(Control(IDC_TEST_HEX));
  Key(Control(IDC_TEST_HEX), VK_RETURN);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kMsgNoFileToTest);
}

// The test of a file runs on the UI thread: a click on Cancel gets through, Ctrl+N waits.
TEST_F(DesktopTest, CancelWorksDuringALongOperationAndOtherInputIsHeldBack) {
  ASSERT_TRUE(Load("device.hex"));
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  // Waiting in the queue until the run pumps it.
  PostMessageW(Control(IDC_LOAD_HEX), WM_KEYDOWN, 'N', 1);
  PostMessageW(Control(IDC_CANCEL), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(Control(IDC_CANCEL), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  SendMessageW(Control(IDC_TEST_HEX), BM_CLICK, 0, 0);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, kMsgTestCancelled);
  EXPECT_EQ(boxes[1].text, kMsgTestFailed);
  EXPECT_TRUE(view->m_bCancel);
  EXPECT_FALSE(IsWindowEnabled(Control(IDC_CANCEL)));
  EXPECT_EQ(Title(), "device.hex - TalvexUpdate V.2.2a");  // Ctrl+N was held back
  EXPECT_FALSE(host->IsHoldingInput());
  Key(Control(IDC_LOAD_HEX), 'N', true);  // once the run is over, input flows again
  EXPECT_EQ(Title(), "Untitled - TalvexUpdate V.2.2a");
}

// Exit would free what a running transfer uses: the close box is refused with a word why.
TEST_F(DesktopTest, TheCloseBoxIsRefusedWhileATransferRuns) {
  int worker = 0;
  doc->m_pWorker = reinterpret_cast<platform::WorkerThread*>(&worker);
  SendMessageW(frameView->Hwnd(), WM_CLOSE, 0, 0);
  doc->m_pWorker = nullptr;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "A transfer to the device is still running.  \n\nPress Cancel and wait for it to end before you exit.");
  EXPECT_TRUE(IsWindowVisible(frameView->Hwnd()));
}

// Files dropped on the window, as the shell hands them over: the first opens.
TEST_F(DesktopTest, FilesDroppedOnTheWindowOpenTheFirst) {
  std::wstring names;
  for (const char* sample : {"console.hex", "device.hex"}) {
    names += win32::Wide(Sample(sample));
    names.push_back(L'\0');
  }
  names.push_back(L'\0');
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  EXPECT_NE(GetWindowLongPtrW(frameView->Hwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  SendMessageW(frameView->Hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);  // the window frees it
  EXPECT_EQ(Title(), "console.hex - TalvexUpdate V.2.2a");
}

// The file dialog, in the folder last used, opens a path in any script; the title shows its name.
TEST_F(DesktopTest, LoadHexFileOpensAFileWhoseNameIsNotAscii) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / u8"Prüfung ファーム";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / u8"Gerät.hex";
  std::filesystem::copy_file(Sample("device.hex"), file, std::filesystem::copy_options::overwrite_existing);
  const auto u8path = file.u8string();
  fileAnswers = {std::string(u8path.begin(), u8path.end())};
  Click(IDC_LOAD_HEX);
  ASSERT_EQ(fileDialogs.size(), 1u);
  EXPECT_TRUE(doc->HasHexFile());
  EXPECT_EQ(Title(), "Gerät.hex - TalvexUpdate V.2.2a");
  std::filesystem::remove_all(folder);
}

TEST_F(DesktopTest, AMessageBoxAskedForOnAWorkerIsShownByTheUiThreadAndAnswered) {
  struct Case {
    platform::Buttons buttons;
    int click;
    std::vector<int> shown;
    platform::Answer answer;
  };
  const Case cases[] = {
      {platform::Buttons::YesNo, IDNO, {IDYES, IDNO}, platform::Answer::No},
      {platform::Buttons::OkCancel, IDOK, {IDOK, IDCANCEL}, platform::Answer::Ok},
      {platform::Buttons::Ok, IDOK, {IDOK}, platform::Answer::Ok},
      {platform::Buttons::YesNo, IDYES, {IDYES, IDNO}, platform::Answer::Yes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    boxes.clear();
    answers = {c.click};
    std::atomic<bool> done = false;
    platform::Answer answer = platform::Answer::Cancel;
    bool askedOnUiThread = true;
    std::thread worker([&] {
      askedOnUiThread = platform::GetHost()->IsUiThread();
      answer = platform::MessageBox("The device did not respond.", c.buttons, platform::Icon::Question);
      done = true;
    });
    EXPECT_TRUE(RunUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_FALSE(askedOnUiThread);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].onUiThread);
    EXPECT_EQ(boxes[0].title, "TalvexUpdate");
    EXPECT_EQ(boxes[0].text, "The device did not respond.");
    EXPECT_EQ(boxes[0].buttons, c.shown);
    EXPECT_EQ(answer, c.answer);
  }
}

TEST_F(DesktopTest, DeviceDialogRendersTakesTheFocusAndEnablesOkAtEightCharacters) {
  std::strcpy(doc->m_szDevType, "VWT");
  std::strcpy(doc->m_szDevFirmware, "123");
  doc->m_nDevAuxCount = 1;
  std::strcpy(doc->m_szDevAux[0], "1A0");
  doc->m_DeviceInfo[0] = 0xFF;
  doc->m_nModeByte = 0xFB;
  SerialNumberDlg dialog(*doc);
  host->BeginWaitCursor();  // as during the handshake
  bool checked = false;
  host->SetModalShownHook([&](platform::Window&, HWND hwnd) {
    win32::WindowSurface* surface = host->SurfaceOf(dialog);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(TextOf(hwnd), "Talvex Unit  Information");
    EXPECT_EQ(TextOf(surface->ControlHwnd(IDC_DEV_TYPE)), "Talvex User Station");
    EXPECT_EQ(TextOf(surface->ControlHwnd(IDC_DEV_FIRMWARE)), "1.23");
    EXPECT_EQ(TextOf(surface->ControlHwnd(IDC_FILE_TYPE)), "<none>");
    EXPECT_EQ(SendMessageW(surface->ControlHwnd(IDC_TYPE_OK), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(TextOf(surface->ControlHwnd(IDC_SPECIAL_INFO)), "Auxiliary Version Value: 1A0\r\n");
    EXPECT_FALSE(host->WaitCursorShown());  // no wait cursor over the dialog
    HWND serial = surface->ControlHwnd(IDC_SERIAL_NUMBER);
    EXPECT_EQ(GetFocus(), serial);
    HWND ok = surface->ControlHwnd(platform::kIdOk);
    SetWindowTextW(serial, L"1234567");  // as typed: the edit tells its window
    EXPECT_FALSE(IsWindowEnabled(ok));
    SetWindowTextW(serial, L"12345678");
    EXPECT_TRUE(IsWindowEnabled(ok));
    SetWindowTextW(serial, L"1234567890ABCDEF");
    EXPECT_EQ(TextOf(serial), "1234567890AB");
    checked = true;
    PostMessageW(ok, BM_CLICK, 0, 0);
  });
  EXPECT_EQ(dialog.DoModal(), platform::kIdOk);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(host->WaitCursorShown());  // back once the dialog is gone
  host->EndWaitCursor();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(doc->m_DeviceInfo)), "1234567890AB");
}

TEST_F(DesktopTest, EscapeClosesADialogAndTheAboutBoxEndsWithOk) {
  bool shown = false;
  host->SetModalShownHook([&](platform::Window& window, HWND hwnd) {
    shown = true;
    EXPECT_EQ(TextOf(hwnd), "About TalvexUpdate V2.2a");
    (void)window;
    PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
  });
  EXPECT_TRUE(frame->ExecuteCommand(ID_APP_ABOUT));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(IsWindowEnabled(frameView->Hwnd()));  // the owner is back
}

TEST_F(DesktopTest, TheLogWindowShowsAndEscapeHidesIt) {
  EXPECT_TRUE(frame->ExecuteCommand(ID_VIEW_STATUS_LOG));
  Process();
  platform::Window* log = frame->GetLogWindow();
  ASSERT_NE(log, nullptr);
  win32::WindowSurface* surface = host->SurfaceOf(*log);
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(IsWindowVisible(surface->Hwnd()));
  EXPECT_EQ(TextOf(surface->Hwnd()), "TalvexUpdate  Message Log");
  // Escape in its text is the close box's: the log hides.
  HWND text = nullptr;
  for (const auto& control : log->Controls())
    if (control->Kind() == platform::ControlKind::Edit) text = surface->ControlHwnd(*control);
  ASSERT_NE(text, nullptr);
  Key(text, VK_ESCAPE);
  EXPECT_FALSE(log->IsVisible());
  EXPECT_FALSE(IsWindowVisible(surface->Hwnd()));
}

// A whole update through the window against the simulated device on COM1 (run
// by desktop_under_wine, which starts the simulator and checks what it holds).
TEST_F(DesktopTest, WholeUpdateThroughTheWindowOnCom1) {
  if (std::getenv("TALVEX_SIMULATED_COM1") == nullptr) GTEST_SKIP() << "no simulated device on COM1";
  // The file dialog takes the sample's path as Windows names it (wine's drive Z: is the root).
  std::string path = "Z:" + Sample(std::getenv("TALVEX_SIMULATED_FILE"));
  std::replace(path.begin(), path.end(), '/', '\\');
  fileAnswers = {path};
  Click(IDC_LOAD_HEX);
  ASSERT_TRUE(doc->HasHexFile());
  Click(IDC_ACTIVATE_PORT);
  ASSERT_TRUE(view->m_bPortActive);
  frame->OnIdle();
  EXPECT_EQ(frameView->PaneText(ID_INDICATOR_PORT), "Port ACTIVE");
  // Every question yes, every notice OK; the device dialog as the operator leaves it.
  answerAll = [](const desktoptest::ShownBox& box) { return box.buttons.front(); };
  bool dialogShown = false;
  host->SetModalShownHook([&](platform::Window& window, HWND hwnd) {
    dialogShown = true;
    EXPECT_EQ(TextOf(hwnd), "Talvex Unit  Information");
    EXPECT_EQ(window.Template().id, IDD_SERIAL_NUMBER);
    HWND ok = host->SurfaceOf(window)->ControlHwnd(platform::kIdOk);
    EXPECT_TRUE(IsWindowEnabled(ok));
    PostMessageW(ok, BM_CLICK, 0, 0);
  });
  Click(IDC_UPDATE_DEVICE);
  EXPECT_TRUE(dialogShown);
  ASSERT_TRUE(RunUntil([&] { return doc->m_pWorker.load() == nullptr; }, std::chrono::seconds(240)));
  Process();
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_EQ(boxes.back().text, "Transmission completed!  The Talvex Unit should now restart automatically.");
  EXPECT_TRUE(IsWindowEnabled(Control(IDC_UPDATE_DEVICE)));
  EXPECT_FALSE(IsWindowEnabled(Control(IDC_CANCEL)));
  Click(IDC_ACTIVATE_PORT);  // lets the simulator's line go
  EXPECT_FALSE(view->m_bPortActive);
}

}  // namespace
