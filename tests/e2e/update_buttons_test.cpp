// The main form's four update buttons against the simulator, on the headless
// host, as an operator presses them (with Override 02 showing the hidden
// ones): the mode each one runs, the form's controls while the worker runs
// and after it, the final message and what reached the device.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/update_app.h"
#include "app/update_doc.h"
#include "cli/cli.h"
#include "devsim_process.h"
#include "res/resources.h"
#include "support/samples.h"
#include "support/scripting_host.h"
#include "ui/main_form.h"
#include "ui/main_frame.h"
#include "ui/main_windows.h"
#include "ui/serial_number_dlg.h"
#include "update/operation_end.h"

namespace {

using namespace res;

using testsupport::Sample;

// The simulator's options for a device that suits `file`, as the demonstration chooses them.
std::vector<std::string> IdentityFor(const std::string& file) {
  // Runs the CLI's demo command in-process and takes each line it prints as one simulator
  // argument; on a nonzero status it records a failure and still returns what was printed.
  std::ostringstream out;
  std::ostringstream err;
  std::istringstream in;
  EXPECT_EQ(RunCli({"demo", file, "--print-simulator-args"}, out, err, false, CliTerminal{&in, false}), 0) << err.str();
  std::vector<std::string> args;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) args.push_back(line);
  return args;
}

// startsWorker marks the rows whose button opens the serial number dialog and leaves a worker
// running after the click returns.
struct ButtonRow {
  const char* name;
  int button;
  const char* file;
  bool startsWorker;
  std::string finalMessage;
  int blocksProgrammed;
  std::string outcome;  // the log's last line
};
void PrintTo(const ButtonRow& row, std::ostream* os) { *os << row.name; }

constexpr int kUpdateButtons[] = {IDC_UPDATE_CONSOLE, IDC_UPDATE_MATRIX, IDC_UPDATE_DEVICE, IDC_SEND_UNFORMATTED};

class UpdateButtons : public ::testing::TestWithParam<ButtonRow> {
 protected:
  // The host is installed before InitInstance and turns its own failures into test failures. Each
  // row gets its own settings file in the test temporary directory, so rows share no stored
  // settings.
  void SetUp() override {
    sim = std::make_unique<e2e::DevsimProcess>(TALVEX_DEVSIM, IdentityFor(Sample(GetParam().file)));
    ASSERT_FALSE(sim->ptyPath().empty());
    setenv("TALVEXUPDATE_COM1", sim->ptyPath().c_str(), 1);
    platform::SetHost(&host);
    host.SetFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
    app.SetSettingsPath(std::filesystem::path(::testing::TempDir()) /
                        (std::string("update-buttons-") + GetParam().name + ".ini"));
    ASSERT_TRUE(app.InitInstance());
    view = dynamic_cast<COVUpdateView*>(app.GetView());
    frame = dynamic_cast<CMainFrame*>(app.GetFrame());
    doc = app.GetDocument();
  }
  // Any interaction the host was told to expect but never saw is a failure; the host and the
  // variable are removed so the next row starts without them.
  void TearDown() override {
    for (const std::string& left : host.Leftovers()) ADD_FAILURE() << left;
    platform::SetHost(nullptr);
    unsetenv("TALVEXUPDATE_COM1");
  }
  void Click(int id) { view->Item<platform::PushButton>(id)->UserClick(); }
  bool Enabled(int id) const { return view->GetDlgItem(id)->IsEnabled(); }

  std::unique_ptr<e2e::DevsimProcess> sim;
  testsupport::ScriptingHost host;
  // windows is declared before app because app is built from it, and members are initialised in
  // declaration order.
  MainWindows windows;
  COVUpdateApp app{windows};
  COVUpdateView* view = nullptr;
  CMainFrame* frame = nullptr;
  COVUpdateDoc* doc = nullptr;
};

TEST_P(UpdateButtons, RunTheirModeAndGiveTheControlsBack) {
  const ButtonRow& row = GetParam();
  host.ExpectFileDialog(Sample(row.file));
  Click(IDC_LOAD_HEX);
  // Override 02 shows the hidden update buttons, so all four can be checked as enabled once the
  // port is active.
  host.ExpectMessageBox(
      " Activate Override 02: Advanced Control Functions Available?\n\n WARNING: Do not use unless necessary!",
      platform::Answer::Yes);
  ASSERT_TRUE(frame->ExecuteCommand(ID_OVERRIDE_02));
  Click(IDC_ACTIVATE_PORT);
  ASSERT_TRUE(view->m_bPortActive);
  for (int id : kUpdateButtons) ASSERT_TRUE(Enabled(id)) << id;

  host.ClearBoxes();
  // Boxes from loading and activating were cleared, so only this run's boxes are checked; from
  // here each Yes/No box is answered Yes and every other box Ok, so the mode goes on whatever it
  // asks.
  host.SetDefaultAnswer([](const platform::MessageBoxRequest& request) {
    return request.buttons == platform::Buttons::YesNo ? platform::Answer::Yes : platform::Answer::Ok;
  });
  if (row.startsWorker) {
    // The serial number dialog is accepted as it is shown.
    host.ExpectModal(IDD_SERIAL_NUMBER, [](platform::Window& window) {
      dynamic_cast<SerialNumberDlg&>(window).m_btnOK->UserClick();
    });
  }
  Click(row.button);

  if (row.startsWorker) {
    ASSERT_NE(doc->m_pWorker.load(), nullptr) << "the worker runs after the button returns";
    // Nothing may start another exchange, replace the port or load a file meanwhile.
    for (int id : kUpdateButtons) EXPECT_FALSE(Enabled(id)) << id;
    for (int id : {IDC_CHECK_DEVICE, IDC_ACTIVATE_PORT, IDC_LOAD_HEX, IDC_PORT}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(IDC_CANCEL));
    // Pumps the host until the worker pointer is cleared, which marks the end of the run.
    host.RunUntil([&] { return doc->m_pWorker.load() == nullptr; });
  }

  ASSERT_FALSE(host.Boxes().empty());
  EXPECT_EQ(host.Boxes().back().request.text, row.finalMessage);
  for (int id : kUpdateButtons) EXPECT_TRUE(Enabled(id)) << id;
  for (int id : {IDC_CHECK_DEVICE, IDC_ACTIVATE_PORT, IDC_LOAD_HEX}) EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_FALSE(Enabled(IDC_CANCEL));
  // The log alone tells how it ended, and the status frame says it instead of the last wait.
  const std::string finalLine = OneLine(row.finalMessage);
  EXPECT_EQ(view->m_grpStatus->GetWindowText(), finalLine);
  const std::string log = doc->m_logView.Text();
  const std::string ending = finalLine + "\r\n" + row.outcome + "\r\n";
  ASSERT_GE(log.size(), ending.size());
  EXPECT_EQ(log.substr(log.size() - ending.size()), ending);
  Click(IDC_ACTIVATE_PORT);  // lets the simulator's line go
  const auto report = sim->Report();
  // Device programs 8 blocks and Console 4; the Matrix and Unformatted rows reach no block.
  EXPECT_EQ(report["blocks"].size(), static_cast<size_t>(row.blocksProgrammed)) << report.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, UpdateButtons,
    ::testing::Values(
        ButtonRow{"Device", IDC_UPDATE_DEVICE, "device.hex", true,
                  "Transmission completed!  The Talvex Unit should now restart automatically.", 8, "Outcome: completed"},
        ButtonRow{"Console", IDC_UPDATE_CONSOLE, "console.hex", true,
                  "Transmission completed!  The Talvex Unit  should now restart automatically.", 4, "Outcome: completed"},
        ButtonRow{"Matrix", IDC_UPDATE_MATRIX, "device.hex", false, "This mode is not currently supported", 0,
                  "Outcome: not supported"},
        ButtonRow{"Unformatted", IDC_SEND_UNFORMATTED, "console.hex", false,
                  "File transfer completed successfully.\n  Number of records written to device:  257", 0,
                  "Outcome: completed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
