/*
 * Tests for the window layer, run against a scripted host that each test installs and removes.
 * Modal dialogs, message boxes and UI-thread calls are driven by expectations queued on the host
 * before the code under test runs. A box or dialog that nobody scripted is answered so that
 * nothing proceeds and is recorded as a failure. The routing tests build a frame from in-memory
 * resources and check that a command goes to the view, then the document, then the application,
 * and that update handlers set the enabled state of accelerators, toolbar buttons and panes. The
 * last tests cover the settings file and the recent-file list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/app/recent_file_list.h"
#include "platform/system/settings_store.h"
#include "platform/window/data_exchange.h"
#include "platform/window/frame_window.h"
#include "platform/window/window.h"
#include "support/scripting_host.h"

using namespace platform;

namespace {

// Controls 20 and 21 are the two edits that DoDataExchange and the tests address by id; OK is the
// default button.
constexpr ControlTemplate kFields[] = {
    {20, ControlKind::Edit, "", {5, 5, 40, 12}},
    {21, ControlKind::Edit, "", {5, 20, 40, 12}},
    {kIdOk, ControlKind::PushButton, "OK", {5, 40, 30, 14}, style::kDefaultButton},
    {kIdCancel, ControlKind::PushButton, "Cancel", {40, 40, 30, 14}},
};
// Template id 700 is the id that ExpectModal matches a dialog against.
constexpr DialogTemplate kFieldsDialog{700, "Fields", 100, 60, "MS Sans Serif", 8, wstyle::kPopup, kFields};

class FieldsDialog : public Window {
 public:
  FieldsDialog() : Window(kFieldsDialog) {}
  // These defaults are what the first exchange puts into the edits; the Cancel test relies on
  // m_nIrq staying 4.
  int m_nIrq = 4;
  std::string m_strAddress = "3F8";

 protected:
  // Each DDX_Text moves a value between member and control, and the DDV after it checks that
  // value. A failed check shows a message box and keeps the dialog open. DDV_MaxChars also shows
  // up as the edit's text limit of 4.
  void DoDataExchange(DataExchange& dx) override {
    DDX_Text(dx, 20, m_nIrq);
    DDV_MinMaxInt(dx, m_nIrq, 1, 16);
    DDX_Text(dx, 21, m_strAddress);
    DDV_MaxChars(dx, m_strAddress, 4);
  }
};

class HostTest : public ::testing::Test {
 protected:
  // The host is removed again in TearDown, so no later test reaches the host of a test that has
  // ended.
  void SetUp() override { SetHost(&host); }
  void TearDown() override { SetHost(nullptr); }
  testsupport::ScriptingHost host;
};

TEST_F(HostTest, ModalDialogValidatesOnOkAndStaysOpenOnBadInput) {
  FieldsDialog dialog;
  // Expectations are used in order: the range message for "17", then the number message for "x".
  host.ExpectMessageBox("Enter a whole number from 1 to 16.");
  host.ExpectMessageBox("Enter a whole number.");
  host.ExpectModal(700, [](Window& window) {
    EXPECT_EQ(window.GetDlgItem(20)->GetWindowText(), "4");
    EXPECT_EQ(window.Item<Edit>(21)->GetLimitText(), 4u);
    // 17 is outside 1 to 16, so the click on OK must not end the dialog.
    window.Item<Edit>(20)->UserSetText("17");
    window.Item<PushButton>(kIdOk)->UserClick();
    EXPECT_FALSE(window.IsModalEnded());
    window.Item<Edit>(20)->UserSetText("x");
    window.Item<PushButton>(kIdOk)->UserClick();
    EXPECT_FALSE(window.IsModalEnded());
    window.Item<Edit>(20)->UserSetText("16");
    window.Item<PushButton>(kIdOk)->UserClick();
  });
  // DoModal returns the id of the button that ended it; after OK the validated 16 is in the member
  // and the window is destroyed.
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  EXPECT_EQ(dialog.m_nIrq, 16);
  EXPECT_TRUE(host.Failures().empty());
  EXPECT_FALSE(dialog.IsCreated());
}

TEST_F(HostTest, CancelAndTheCloseBoxEndWithoutExchange) {
  FieldsDialog dialog;
  host.ExpectModal(700, [](Window& window) {
    window.Item<Edit>(20)->UserSetText("9");
    // The close box ends the dialog as Cancel does, with no exchange, so the typed "9" never
    // reaches m_nIrq.
    window.UserClose();
  });
  EXPECT_EQ(dialog.DoModal(), kIdCancel);
  EXPECT_EQ(dialog.m_nIrq, 4);
}

TEST_F(HostTest, UnexpectedBoxesAndDialogsAreFailuresAnsweredSafely) {
  // Unscripted boxes get the answer that does not go ahead (No, Cancel). These two boxes and the
  // unscripted dialog give the three failures counted below.
  EXPECT_EQ(MessageBox("Proceed?", Buttons::YesNo), Answer::No);
  EXPECT_EQ(MessageBox("Go on?", Buttons::OkCancel), Answer::Cancel);
  FieldsDialog dialog;
  EXPECT_EQ(dialog.DoModal(), kIdCancel);
  ASSERT_EQ(host.Failures().size(), 3u);
  EXPECT_NE(host.Failures()[0].find("Proceed?"), std::string::npos);
  ASSERT_EQ(host.Boxes().size(), 2u);
  // Boxes() records each box with its request and whether it was scripted; a request made without
  // an icon has Warning.
  EXPECT_EQ(host.Boxes()[0].request.icon, Icon::Warning);
  EXPECT_EQ(host.Boxes()[0].request.caption, "TalvexUpdate");
  EXPECT_FALSE(host.Boxes()[0].expected);
}

TEST_F(HostTest, ScriptedBoxesAnswerInOrderAndLeftoversAreReported) {
  // A scripted answer replaces the default one; an expectation never met is reported by
  // Leftovers().
  host.ExpectMessageBox("one", Answer::Yes);
  host.ExpectMessageBox("two", Answer::Cancel);
  EXPECT_EQ(MessageBox("one", Buttons::YesNo, Icon::Question), Answer::Yes);
  EXPECT_EQ(host.Boxes()[0].request.icon, Icon::Question);
  EXPECT_EQ(host.Leftovers(), std::vector<std::string>{"message box never shown: two"});
}

TEST_F(HostTest, CallsFromAnotherThreadWaitForTheUiThreadAndRunThere) {
  std::thread::id ranOn;
  int result = 0;
  std::thread worker([&] {
    // OnUiThread blocks the worker until the UI thread's loop has run the lambda, then returns its
    // value; Quit(3) then makes RunMessageLoop return 3.
    result = OnUiThread([&] {
      ranOn = std::this_thread::get_id();
      return 42;
    });
    host.Quit(3);
  });
  // The loop must run on this thread, or the worker's call would wait for ever.
  EXPECT_EQ(host.RunMessageLoop(), 3);
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(HostTest, WaitCursorIsCounted) {
  // Begin and End nest as a count. The third End has no Begin left to match and is recorded as one
  // failure.
  host.BeginWaitCursor();
  host.BeginWaitCursor();
  host.EndWaitCursor();
  EXPECT_EQ(host.WaitCursorCount(), 1);
  host.EndWaitCursor();
  host.EndWaitCursor();
  EXPECT_EQ(host.Failures().size(), 1u);
}

// ---- Command routing

constexpr MenuItem kNoItems[] = {{"x", 1}};
constexpr MenuResource kMenu{1, kNoItems};
// Ctrl+A and Ctrl+B map to commands 100 and 101; the accelerator test checks that modifiers must
// match.
constexpr Accelerator kKeys[] = {{KeyOf('A'), key_mod::kCtrl, 100}, {KeyOf('B'), key_mod::kCtrl, 101}};
constexpr AcceleratorTable kAccelerators{1, kKeys};
// The tests read toolbar buttons 0 and 2 as commands 100 and 101.
constexpr int kButtons[] = {100, 0, 101, 102};
constexpr ToolbarResource kToolbar{1, 16, 15, kButtons};
// For command 100, the text before the newline is the status prompt and the text after it is the
// tooltip; entry 7 names pane 7.
constexpr StringEntry kStringEntries[] = {{57345, "Ready"}, {100, "Do A\nA"}, {7, "seven"}};
constexpr StringTable kStrings{kStringEntries};
constexpr DialogTemplate kEmptyView{800, "", 10, 10, "MS Sans Serif", 8, wstyle::kChild, {}};

// Records each handled command in the shared log, prefixed with the target's name.
struct Target : CommandTarget {
  explicit Target(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void Handle(int id) {
    BindCommand(id, [this, id] { m_log.push_back(m_name + " " + std::to_string(id)); });
  }
  void Update(int id, bool enable, bool check) {
    BindCommandUpdate(id, [enable, check](CommandState& state) {
      state.Enable(enable);
      state.SetCheck(check);
    });
  }
  std::vector<std::string>& m_log;
  std::string m_name;
};

struct View : Window {
  View() : Window(kEmptyView) {}
  using Window::BindCommand;
};

class RoutingTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Indicators {0, 7} make two status panes whose texts come from the string table when the
    // frame loads.
    FrameResources resources{&kMenu, &kAccelerators, &kToolbar, &kStrings, {0, 7}};
    ASSERT_TRUE(frame.LoadFrame(resources));
    // Routing order is view, then document, then application.
    frame.SetView(&view);
    frame.SetDocumentTarget(&document);
    frame.SetApplicationTarget(&application);
  }
  std::vector<std::string> log;
  View view;
  Target document{log, "document"};
  Target application{log, "application"};
  FrameWindow frame;
};

TEST_F(RoutingTest, TheFirstTargetWithAHandlerTakesTheCommand) {
  view.BindCommand(100, [&] { log.push_back("view 100"); });
  document.Handle(100);
  document.Handle(101);
  application.Handle(101);
  application.Handle(102);
  frame.ExecuteCommand(100);
  frame.ExecuteCommand(101);
  frame.ExecuteCommand(102);
  // 100 stops at the view even though the document also handles it, and 101 stops at the document
  // before the application.
  EXPECT_EQ(log, (std::vector<std::string>{"view 100", "document 101", "application 102"}));
}

TEST_F(RoutingTest, UpdateHandlersDecideAndCommandsWithoutHandlersAreDisabled) {
  application.Handle(100);
  // The document's update handler disables 100 even though the application handles it, so
  // ExecuteCommand refuses and the log stays empty.
  document.Update(100, false, true);
  EXPECT_FALSE(frame.QueryCommand(100).enabled);
  EXPECT_TRUE(frame.QueryCommand(100).checked);
  EXPECT_FALSE(frame.ExecuteCommand(100));
  // A command with no handler anywhere is disabled.
  EXPECT_FALSE(frame.QueryCommand(555).enabled);
  application.Handle(101);
  EXPECT_TRUE(frame.QueryCommand(101).enabled);
  EXPECT_TRUE(log.empty());
}

TEST_F(RoutingTest, AcceleratorsRunEnabledCommandsAndSwallowDisabledOnes) {
  application.Handle(100);
  EXPECT_TRUE(frame.TranslateAccelerator(KeyOf('A'), key_mod::kCtrl));
  // Ctrl+B matches an entry but 101 has no handler: the key is consumed (true) and nothing runs.
  EXPECT_TRUE(frame.TranslateAccelerator(KeyOf('B'), key_mod::kCtrl));
  // With Shift added, no entry matches and the key is passed on.
  EXPECT_FALSE(frame.TranslateAccelerator(KeyOf('A'), key_mod::kCtrl | key_mod::kShift));
  EXPECT_EQ(log, std::vector<std::string>{"application 100"});
}

TEST_F(RoutingTest, IdleUpdatesToolbarAndPanes) {
  application.Handle(101);
  application.Update(7, true, false);
  // Pane texts are set at load, before any idle pass.
  EXPECT_EQ(frame.StatusPanes()[0].text, "Ready");
  EXPECT_EQ(frame.StatusPanes()[1].text, "seven");
  // OnIdle queries each toolbar button and pane, so their enabled state is only current after this
  // call.
  frame.OnIdle();
  EXPECT_FALSE(frame.ToolBarButtons()[0].enabled);
  EXPECT_TRUE(frame.ToolBarButtons()[2].enabled);
  EXPECT_TRUE(frame.StatusPanes()[1].enabled);
  EXPECT_EQ(frame.CommandPrompt(100), "Do A");
  EXPECT_EQ(frame.CommandToolTip(100), "A");
  frame.UpdateFrameTitle("doc.hex", "App");
  EXPECT_EQ(frame.GetWindowText(), "doc.hex - App");
}

TEST(FrameCreation, FailsWithoutToolbarOrIndicators) {
  FrameWindow noToolbar;
  // LoadFrame fails without a toolbar and fails with an empty indicator list.
  EXPECT_FALSE(noToolbar.LoadFrame({&kMenu, &kAccelerators, nullptr, &kStrings, {0}}));
  FrameWindow noPanes;
  EXPECT_FALSE(noPanes.LoadFrame({&kMenu, &kAccelerators, &kToolbar, &kStrings, {}}));
}

// ---- Settings and the recent-file list

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Settings, WritingASectionKeepsTheOthers) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "settings_keep" / "TalvexUpdate.ini";
  // Starts without a file: reading a section from a file that is not there gives an empty list.
  std::filesystem::remove_all(path.parent_path());
  SettingsStore store(path);
  EXPECT_TRUE(store.ReadSection("Ports").empty());
  ASSERT_TRUE(store.WriteSection("Recent", {{"File1", "/a.hex"}}));
  {
    // A section with a comment is appended by hand, outside the store.
    std::ofstream(path, std::ios::app) << "\n[Ports]\n; comment\nCOM1 = /dev/ttyS0\n";
  }
  // Rewriting Recent keeps Ports and its comment; the expected text shows the rewritten section
  // moved after the others.
  ASSERT_TRUE(store.WriteSection("Recent", {{"File1", "/b.hex"}, {"File2", "/a.hex"}}));
  EXPECT_EQ(store.ReadSection("Ports"), (std::vector<std::pair<std::string, std::string>>{{"COM1", "/dev/ttyS0"}}));
  EXPECT_EQ(store.ReadSection("Recent").size(), 2u);
  EXPECT_EQ(ReadAll(path), "[Ports]\n; comment\nCOM1 = /dev/ttyS0\n\n[Recent]\nFile1=/b.hex\nFile2=/a.hex\n");
}

TEST(RecentFiles, NewestFirstNoDuplicatesAtMostFour) {
  RecentFileList list(4);
  // Re-adding "/3.hex" moves it to the front without a duplicate; the empty path and the one with
  // a newline are not taken, and the oldest entry drops out at four.
  for (const char* path : {"/1.hex", "/2.hex", "/3.hex", "/4.hex", "/5.hex", "/3.hex", "", "/bad\nname.hex"})
    list.Add(path);
  EXPECT_EQ(list.Paths(), (std::vector<std::string>{"/3.hex", "/5.hex", "/4.hex", "/2.hex"}));
  EXPECT_EQ(list.MenuText(0), "&1 /3.hex");
  list.Add("/folder/with/a/very/long/name/that/goes/on/R&D.hex");
  // A long path is shortened to ".../" and its last part, and "&" is doubled so the menu shows it
  // instead of reading it as a mnemonic.
  EXPECT_EQ(list.MenuText(0), "&1 .../R&&D.hex");
}

}  // namespace
