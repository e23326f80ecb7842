/*
 * Exercises the main frame through the program fixture. The tests cover the command table at
 * start, toolbar buttons and accelerator routing, the status-bar panes, the view toggles, and Exit
 * while a worker runs. They also cover every help route with the places the user guide is looked
 * for, the About box, the status log window, and the recent-file list saved in the per-user
 * settings file. Tests script the host's boxes, dialogs and help opening before acting and read
 * back what it recorded. ReadFile reads a whole file into a string so the stored settings can be
 * checked.
 */
#include <fstream>
#include <sstream>

#include "support/temp_files.h"
#include "ui/log_window.h"
#include "ui/user_guide.h"
#include "ui_fixture.h"

using namespace res;
using platform::Key;
using platform::KeyOf;
namespace km = platform::key_mod;
using uitest::ProgramTest;
using uitest::Sample;

namespace {

// Expected enabled and checked state of each command just after start. Allow Advanced and hex
// editing start disabled, and the toolbar, status bar and tool tips start checked.
TEST_F(ProgramTest, CommandTableStatesAtStart) {
  struct Expected {
    int id;
    bool enabled;
    bool checked;
  };
  const Expected table[] = {
      {ID_FILE_OPEN, true, false},         {ID_FILE_SEND_MAIL, false, false},  {ID_FILE_MRU_FILE1, false, false},
      {ID_APP_EXIT, true, false},          {ID_VIEW_TOOLBAR, true, true},      {ID_VIEW_STATUS_BAR, true, true},
      {ID_VIEW_STATUS_LOG, true, false},   {ID_ALLOW_ADVANCED, false, false},  {ID_ENABLE_HEX_EDITING, false, false},
      {ID_SETTING_ID, false, false},       {ID_HELP_TOPICS, true, false},     {ID_ENABLE_TOOLTIPS, true, true},
      {ID_APP_ABOUT, true, false},         {ID_HELP_INDEX, true, false},       {ID_FILE_NEW, true, false},
      {ID_FILE_SAVE, false, false},        {ID_FILE_PRINT, true, false},       {ID_EDIT_CUT, false, false},
      {ID_EDIT_COPY, false, false},        {ID_EDIT_PASTE, false, false},      {ID_EDIT_UNDO, false, false},
      {ID_NEXT_PANE, false, false},        {ID_PREV_PANE, false, false},
  };
  for (const Expected& e : table) {
    const platform::CommandState state = frame->QueryCommand(e.id);
    EXPECT_EQ(state.enabled, e.enabled) << e.id;
    EXPECT_EQ(state.checked, e.checked) << e.id;
  }
}

TEST_F(ProgramTest, ToolbarHoldsItsButtonsAndDisablesThoseWithoutHandlers) {
  // The idle pass refreshes the toolbar states before they are read. Command 0 marks a separator,
  // which stays disabled, and each real button must have a tool tip.
  frame->OnIdle();
  std::vector<std::pair<int, bool>> buttons;
  for (const platform::ToolBarButton& button : frame->ToolBarButtons()) buttons.emplace_back(button.command, button.enabled);
  const std::vector<std::pair<int, bool>> expected = {
      {ID_FILE_OPEN, true}, {ID_FILE_SAVE, false},  {0, false},          {ID_EDIT_CUT, false}, {ID_EDIT_COPY, false},
      {ID_EDIT_PASTE, false}, {0, false},         {ID_FILE_PRINT, true}, {ID_APP_ABOUT, true}};
  EXPECT_EQ(buttons, expected);
  for (int id : {ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_FILE_PRINT, ID_APP_ABOUT})
    EXPECT_FALSE(frame->CommandToolTip(id).empty()) << id;
  EXPECT_EQ(frame->CommandToolTip(ID_APP_ABOUT), "About");
}

TEST_F(ProgramTest, AcceleratorsWithoutAnEnabledHandlerAreSwallowedQuietly) {
  // These accelerators are bound to commands with no enabled handler. Each returns true, so the
  // key is consumed, yet raises no box, file dialog or print dialog. An unbound Ctrl+Q returns
  // false.
  const std::pair<Key, uint8_t> silent[] = {
      {KeyOf('S'), km::kCtrl}, {KeyOf('X'), km::kCtrl},     {Key::Delete, km::kShift},
      {KeyOf('C'), km::kCtrl}, {Key::Insert, km::kCtrl}, {KeyOf('V'), km::kCtrl},  {Key::Insert, km::kShift},
      {KeyOf('Z'), km::kCtrl}, {Key::Backspace, km::kAlt}, {Key::F6, 0},            {Key::F6, km::kShift},
  };
  for (const auto& [key, modifiers] : silent)
    EXPECT_TRUE(frame->TranslateAccelerator(key, modifiers)) << static_cast<int>(key) << "/" << int(modifiers);
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_TRUE(host.FileDialogsShown().empty());
  EXPECT_EQ(host.PrintDialogsShown(), 0);
  EXPECT_FALSE(frame->TranslateAccelerator(KeyOf('Q'), km::kCtrl));
}

TEST_F(ProgramTest, AcceleratorsReachTheirHandlers) {
  // A nullopt answer cancels the file dialog, so only the dialog count changes.
  host.ExpectFileDialog(std::nullopt);
  EXPECT_TRUE(frame->TranslateAccelerator(KeyOf('O'), km::kCtrl));
  EXPECT_EQ(host.FileDialogsShown().size(), 1u);
  ASSERT_TRUE(Load("device.hex"));
  EXPECT_TRUE(frame->TranslateAccelerator(KeyOf('N'), km::kCtrl));
  EXPECT_EQ(frame->GetWindowText(), "Untitled - TalvexUpdate V.2.2a");
  EXPECT_TRUE(frame->TranslateAccelerator(KeyOf('P'), km::kCtrl));
  EXPECT_EQ(host.PrintDialogsShown(), 1);
}

TEST_F(ProgramTest, PortPaneReadsFromItsStringUntilTheFirstIdleRefresh) {
  // The last pane is the port indicator. Until the first idle pass it shows its string in
  // capitals, and after that each idle pass sets its text from the frame's port flag.
  auto portPane = [&] { return frame->StatusPanes().back(); };
  EXPECT_EQ(portPane().id, ID_INDICATOR_PORT);
  EXPECT_EQ(portPane().text, "PORT INACTIVE");
  EXPECT_EQ(frame->StatusPanes().front().text, "For Help, press F1");
  frame->OnIdle();
  EXPECT_EQ(portPane().text, "Port Inactive");
  EXPECT_TRUE(portPane().enabled);
  frame->SetPortActive(true);
  frame->OnIdle();
  EXPECT_EQ(portPane().text, "Port ACTIVE");
  frame->SetPortActive(false);
  frame->OnIdle();
  EXPECT_EQ(portPane().text, "Port Inactive");
}

TEST_F(ProgramTest, LockKeyPanesFollowTheKeys) {
  frame->OnIdle();
  EXPECT_FALSE(frame->StatusPanes()[1].enabled);
  // The three flags drive panes 1 to 3 in order, with pane 1 showing CAP when its flag is set.
  host.SetLockKeys({true, false, true});
  frame->OnIdle();
  EXPECT_EQ(frame->StatusPanes()[1].text, "CAP");
  EXPECT_TRUE(frame->StatusPanes()[1].enabled);
  EXPECT_FALSE(frame->StatusPanes()[2].enabled);
  EXPECT_TRUE(frame->StatusPanes()[3].enabled);
}

TEST_F(ProgramTest, PromptsComeFromTheStringTable) {
  frame->ShowPrompt(ID_FILE_OPEN);
  EXPECT_EQ(frame->StatusPanes().front().text, "Open an existing document");
  // A command with no prompt string falls back to the idle text.
  frame->ShowPrompt(ID_VIEW_STATUS_LOG);  // no entry: the idle text
  EXPECT_EQ(frame->StatusPanes().front().text, "For Help, press F1");
}

TEST_F(ProgramTest, ToolbarAndStatusBarToggle) {
  // Each command flips its bar and its check, and a second toolbar toggle brings the toolbar back.
  frame->ExecuteCommand(ID_VIEW_TOOLBAR);
  EXPECT_FALSE(frame->IsToolBarVisible());
  EXPECT_FALSE(frame->QueryCommand(ID_VIEW_TOOLBAR).checked);
  frame->ExecuteCommand(ID_VIEW_STATUS_BAR);
  EXPECT_FALSE(frame->IsStatusBarVisible());
  frame->ExecuteCommand(ID_VIEW_TOOLBAR);
  EXPECT_TRUE(frame->IsToolBarVisible());
}

TEST_F(ProgramTest, ExitIsRefusedWhileAWorkerRuns) {
  int worker = 0;
  // While m_pWorker is non-null, Exit shows the warning and sets no quit code. Once it is cleared,
  // closing the frame quits with code 0.
  doc->m_pWorker = reinterpret_cast<platform::WorkerThread*>(&worker);
  host.ExpectMessageBox(
      "A transfer to the device is still running.  \n\nPress Cancel and wait for it to end before you exit.");
  frame->ExecuteCommand(ID_APP_EXIT);
  EXPECT_FALSE(host.QuitCode().has_value());
  doc->m_pWorker = nullptr;
  frame->UserClose();
  EXPECT_EQ(host.QuitCode(), 0);
}

// Every way to ask for help opens the first user guide found, in the browser.
TEST_F(ProgramTest, F1HelpTopicsAndContextHelpOpenTheUserGuide) {
  const std::string guide = testsupport::WriteTemp("user-guide.html", "<html><title>Guide</title></html>");
  // A folder of the guide's name is no guide: the next place is looked at.
  const std::filesystem::path folder = testsupport::TempPath("folder") + "/user-guide.html";
  std::filesystem::create_directories(folder);
  // The places are tried in order: a missing file, a folder with the guide's name, and then the
  // real file, which is the only one opened.
  frame->SetUserGuideLocations({testsupport::TempPath("missing/user-guide.html"), folder, guide});
  for (int id : {ID_HELP_TOPICS, ID_HELP_INDEX, ID_HELP, ID_CONTEXT_HELP, ID_DEFAULT_HELP})
    EXPECT_TRUE(frame->ExecuteCommand(id)) << id;
  EXPECT_TRUE(frame->TranslateAccelerator(Key::F1, 0));
  // Five commands plus F1 make six opens, all of the same guide, with no box shown.
  EXPECT_EQ(host.HelpOpened(), std::vector<std::string>(6, guide));
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(ProgramTest, WithoutTheUserGuideHelpSaysSoAndWhereItBelongs) {
  const std::string installed = testsupport::TempPath("share/doc/talvexupdate/user-guide.html");
  // Neither place exists, so the box names the first one, the installed place, with an Information
  // icon. With no places at all, the message stops after its first sentence.
  frame->SetUserGuideLocations({installed, testsupport::TempPath("bin/user-guide.html")});
  host.ExpectMessageBox("No help file is installed with TalvexUpdate.  \n\nThe user guide belongs in " + installed + ".");
  EXPECT_TRUE(frame->TranslateAccelerator(Key::F1, 0));
  EXPECT_EQ(host.Boxes().at(0).request.icon, platform::Icon::Information);
  EXPECT_TRUE(host.HelpOpened().empty());

  frame->SetUserGuideLocations({});
  host.ExpectMessageBox("No help file is installed with TalvexUpdate.");
  frame->ExecuteCommand(ID_HELP_TOPICS);
}

TEST_F(ProgramTest, AGuideTheSystemCannotShowIsNamedForTheOperatorToOpen) {
  const std::string guide = testsupport::WriteTemp("user-guide.html", "<html></html>");
  frame->SetUserGuideLocations({guide});
  // The host is made to report that it cannot show the guide. The open is still recorded, and the
  // box gives the guide's path so the operator can open it by hand.
  host.SetHelpOpens(false);
  host.ExpectMessageBox(
      "The user guide could not be opened: no web browser is set up to show it.  \n\nOpen this file in a web "
      "browser:\n" +
      guide);
  frame->ExecuteCommand(ID_HELP_INDEX);
  EXPECT_EQ(host.HelpOpened(), std::vector<std::string>{guide});
  EXPECT_EQ(host.Boxes().at(0).request.icon, platform::Icon::Information);
}

TEST(UserGuideLocations, TheInstalledPlaceFirstThenBesideTheProgramThenTheBuildTree) {
  // For a program folder, the first place is share/doc under that folder's parent, the second is
  // the folder itself, and the third is the docs folder of the build tree. With an empty folder,
  // only the build tree is left.
  const std::vector<std::filesystem::path> locations = UserGuideLocations("/opt/talvex/bin");
  ASSERT_EQ(locations.size(), 3u);
  EXPECT_EQ(locations[0], "/opt/talvex/share/doc/talvexupdate/user-guide.html");
  EXPECT_EQ(locations[1], "/opt/talvex/bin/user-guide.html");
  EXPECT_EQ(locations[2], std::filesystem::path(TALVEX_BINARY_DIR) / "docs/user-guide.html");
  // A program whose folder the system does not tell still finds the build tree's.
  EXPECT_EQ(UserGuideLocations({}), std::vector<std::filesystem::path>{locations[2]});
}

TEST_F(ProgramTest, AboutBoxIsDialog100AndClosesWithOk) {
  std::string caption;
  // The About box runs modally. The script reads its caption and presses OK to end it.
  host.ExpectModal(IDD_ABOUTBOX, [&](platform::Window& about) {
    caption = about.GetWindowText();
    about.Item<platform::PushButton>(platform::kIdOk)->UserClick();
  });
  frame->ExecuteCommand(ID_APP_ABOUT);
  EXPECT_EQ(caption, "About TalvexUpdate V2.2a");
}

TEST_F(ProgramTest, StatusLogWindowShowsTheLogAndHidesOnClose) {
  OVLogWindow* log = frame->GetLogWindow();
  ASSERT_NE(log, nullptr);
  EXPECT_FALSE(log->IsVisible());
  EXPECT_EQ(log->GetWindowText(), "TalvexUpdate  Message Log");
  // The log window copies the document's log when shown. Lines added while it is hidden or visible
  // appear after an idle pass, and three lines ending in CRLF count as four, the last one empty.
  doc->m_logView.AppendLine("first");
  frame->ExecuteCommand(ID_VIEW_STATUS_LOG);
  EXPECT_TRUE(log->IsVisible());
  EXPECT_EQ(log->m_editLog->GetWindowText(), "first\r\n");
  EXPECT_TRUE(log->m_editLog->IsReadOnly());
  log->UserClose();
  EXPECT_FALSE(log->IsVisible());
  doc->m_logView.AppendLine("second");
  frame->OnIdle();
  frame->ExecuteCommand(ID_VIEW_STATUS_LOG);
  EXPECT_EQ(log->m_editLog->GetWindowText(), "first\r\nsecond\r\n");
  doc->m_logView.AppendLine("third");
  frame->OnIdle();
  EXPECT_EQ(log->m_editLog->GetLineCount(), 4);
  // After a resize the edit fills the window's client area.
  log->UserResize(400, 300);
  EXPECT_EQ(log->m_editLog->PixelRect(), (platform::Rect{0, 0, 400, 300}));
}

// Reads the whole file into one string. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(ProgramTest, RecentFilesAreStoredPerUserAndOpenAgain) {
  {
    // The settings file already holds a Ports section, which saving the recent list must keep
    // unchanged.
    std::ofstream(settingsPath) << "[Ports]\nCOM1=/dev/ttyUSB0\n";
  }
  // Five loads with device.hex repeated leave four entries, newest first, with the repeat moved to
  // the top.
  for (const char* name : {"device.hex", "console.hex", "vwt.hex", "vjv.hex", "device.hex"}) ASSERT_TRUE(Load(name));
  EXPECT_EQ(app.RecentFiles().Paths(),
            (std::vector<std::string>{Sample("device.hex"), Sample("vjv.hex"), Sample("vwt.hex"), Sample("console.hex")}));
  const std::string stored = ReadFile(settingsPath);
  EXPECT_NE(stored.find("[Ports]\nCOM1=/dev/ttyUSB0\n"), std::string::npos);
  EXPECT_NE(stored.find("[Quarrow Corporation - OVUpdate/Recent File List]\nFile1=" + Sample("device.hex") + "\n"),
            std::string::npos);

  // Recent-file commands use consecutive ids. The second entry's text starts with &2, and running
  // it opens vjv.hex.
  const platform::CommandState second = frame->QueryCommand(ID_FILE_MRU_FILE1 + 1);
  EXPECT_TRUE(second.enabled);
  ASSERT_TRUE(second.text.has_value());
  EXPECT_EQ(second.text->substr(0, 3), "&2 ");
  EXPECT_TRUE(frame->ExecuteCommand(ID_FILE_MRU_FILE1 + 1));
  EXPECT_EQ(doc->GetFileName(), "vjv.hex");

  // A second app, with its own host and windows, reads the same settings file. It gets the same
  // list but opens no file at start, and the fixture's host is put back afterwards.
  testsupport::ScriptingHost otherHost;
  platform::SetHost(&otherHost);
  MainWindows otherWindows;
  COVUpdateApp next(otherWindows);
  next.SetSettingsPath(settingsPath);
  ASSERT_TRUE(next.InitInstance());
  EXPECT_EQ(next.RecentFiles().Paths(), app.RecentFiles().Paths());
  EXPECT_FALSE(next.GetDocument()->HasHexFile());  // start-up opens nothing
  platform::SetHost(&host);
}

TEST_F(ProgramTest, ARecentFileThatNoLongerOpensLeavesTheList) {
  const std::string gone = testsupport::TempPath("gone.hex");
  // The file is opened once to enter the list and then deleted. Choosing it fails with a box and
  // removes it, leaving the list empty.
  std::ofstream(gone) << ":00000001FF\n";
  ASSERT_TRUE(app.OpenDocumentFile(gone));
  std::filesystem::remove(gone);
  host.ExpectMessageBox("Failed to open document.");
  frame->ExecuteCommand(ID_FILE_MRU_FILE1);
  EXPECT_TRUE(app.RecentFiles().Empty());
}

}  // namespace

TEST_F(ProgramTest, Override01IsAskedForAndCancelledByItsAccelerator) {
  const std::string question =
      " Activate Override 01: Serial Number Entry Optional?\n\n WARNING: Do not use unless necessary!";
  // The same accelerator asks on each press while the override is off: No keeps 0 and Yes sets 1.
  // A press while it is on cancels without asking and shows only the notice.
  host.ExpectMessageBox(question, platform::Answer::No);
  host.ExpectMessageBox(question, platform::Answer::Yes);
  host.ExpectMessageBox("Override 01 Cancelled: Serial Number Entry Required");
  for (const int expected : {0, 1, 0}) {
    EXPECT_TRUE(frame->TranslateAccelerator(KeyOf('S'), km::kCtrl | km::kAlt | km::kShift));
    EXPECT_EQ(doc->m_bSerialOptional, expected);
  }
  EXPECT_EQ(host.Boxes()[0].request.icon, platform::Icon::Stop);
  EXPECT_EQ(host.Boxes()[0].request.buttons, platform::Buttons::YesNo);
}
