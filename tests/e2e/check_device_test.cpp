// Check Device Information against the simulator: `talvexupdate-cli device`
// (its exit statuses and JSON) and the desktop program's button on the
// scripting host.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/update_app.h"
#include "app/update_doc.h"
#include "cli/cli.h"
#include "cli/exit_status.h"
#include "cli_run.h"
#include "devsim_process.h"
#include "res/resources.h"
#include "support/samples.h"
#include "support/scripting_host.h"
#include "ui/main_form.h"
#include "ui/main_windows.h"
#include "ui/serial_number_dlg.h"

namespace {

using e2e::CliRun;

// Runs the device subcommand: "device" goes in front of the caller's arguments, so each case below
// gives only options, and the typed text and interactive flag go to e2e::Cli as they are.
CliRun Device(std::vector<std::string> args, const std::string& typed = "", bool interactive = false) {
  args.insert(args.begin(), "device");
  return e2e::Cli(args, typed, interactive);
}

using testsupport::Sample;

// Each test starts its own simulator through Start; the unique_ptr owns the process, so resetting
// or replacing it ends that simulator.
class DeviceCommand : public ::testing::Test {
 protected:
  // Assigning a new process to sim destroys any earlier one, so Start can be called again within
  // one test.
  void Start(std::vector<std::string> args) {
    sim = std::make_unique<e2e::DevsimProcess>(TALVEX_DEVSIM, std::move(args));
    ASSERT_FALSE(sim->ptyPath().empty());
  }
  std::unique_ptr<e2e::DevsimProcess> sim;
};

// The simulator starts without a serial number; with --yes and --serial the command programs one,
// and the simulator's report confirms it reached the device.
TEST_F(DeviceCommand, ProgramsTheSerialNumberOfADeviceThatHasNone) {
  Start({"--serial", "none", "--type", "VOV", "--aux", "1A0"});
  const CliRun run = Device({"--port", sim->ptyPath(), "--yes", "--serial", "ABCD1234", "--json", "--file",
                             Sample("device.hex")});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  const auto report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["outcome"], "serial number programmed");
  EXPECT_EQ(report["exit_status"], 0);
  EXPECT_EQ(report["baud"], 38400);
  EXPECT_EQ(report["programmed_serial_number"], "ABCD1234");
  EXPECT_EQ(report["device"]["kind"], "full");
  EXPECT_EQ(report["device"]["lead"], "C4");
  // The device block shows the device as it was read, before programming, so its number is still
  // null; the new number is under programmed_serial_number.
  EXPECT_TRUE(report["device"]["serial_number"].is_null());
  EXPECT_EQ(report["device"]["device_type"], "VOV");
  EXPECT_EQ(report["device"]["device_type_name"], "Talvex User Station");
  EXPECT_EQ(report["device"]["auxiliary_versions"], nlohmann::json::array({"1A0"}));
  EXPECT_EQ(report["file"]["name"], "device.hex");
  EXPECT_EQ(report["verdicts"]["device_type"], "yes");
  // The dialog went to the error stream with its special information.
  EXPECT_NE(run.err.find("  Boot Loader: 1A0 Version OK\n"), std::string::npos) << run.err;
  // The simulator's own report checks the device itself, not only what the command claimed.
  const auto device = sim->Report();
  EXPECT_EQ(device["serial_number"], "ABCD1234");
  EXPECT_EQ(device["exchanges"][1], "decision FB");
}

// Table of cases: each row starts a fresh simulator with its sim options, runs device with --port
// plus its args, and compares only the exit status.
TEST_F(DeviceCommand, ExitStatusFollowsTheOutcome) {
  struct Case {
    const char* name;
    std::vector<std::string> sim;
    std::vector<std::string> args;
    int status;
  };
  const std::vector<Case> cases = {
      {"device read", {}, {"--yes"}, kExitOk},
      {"questions not answered", {}, {}, kExitDeclined},
      {"no number for a device without one", {"--serial", "none"}, {"--yes"}, kExitDeclined},
      {"serial number refused", {"--serial", "none", "--serial-first", "F6"}, {"--yes", "--serial", "12345678"},
       kExitSerialFailed},
      {"serial number not programmed", {"--serial", "none", "--fail-serial", "F7"}, {"--yes", "--serial", "12345678"},
       kExitSerialFailed},
      {"override: empty number", {"--serial", "none"}, {"--yes", "--serial-optional"}, kExitOk},
      // The typing rule does not hold a device's own number against it.
      {"a device's own short number", {"--serial", "1234"}, {"--yes"}, kExitOk},
      {"a device's own empty number", {"--serial", ""}, {"--yes"}, kExitOk},
      {"a device's own short number, --serial given", {"--serial", "1234"}, {"--yes", "--serial", "12345678"}, kExitOk},
      {"64k system", {"--kind", "64k"}, {"--yes"}, kExitOk},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE puts the row's name on every failure inside this iteration.
    SCOPED_TRACE(c.name);
    Start(c.sim);
    std::vector<std::string> args = {"--port", sim->ptyPath()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = Device(args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    // Rows that succeed must not carry the no-serial-number warning, including rows where the
    // device reports a short or empty number of its own.
    if (c.status == kExitOk) {
      EXPECT_EQ(run.err.find("has not had a serial number programmed"), std::string::npos) << run.err;
    }
    // Ends this row's simulator before the next Start, so each row gets its own line.
    sim.reset();
  }
}

// The first attempt reads the stray byte in place of the answer and gives up;
// the packet behind it, paced at the line's rate, is still arriving then. The
// second attempt waits for the line to fall silent and starts clean.
TEST_F(DeviceCommand, AStrayByteBeforeTheAnswerCostsOnlyTheFirstAttempt) {
  Start({"--stray-before-answer", "1", "--line-baud", "38400"});
  const CliRun run = Device({"--port", sim->ptyPath(), "--yes", "--json"});
  EXPECT_EQ(run.status, kExitOk) << run.out << run.err;
  const auto report = nlohmann::json::parse(run.out, nullptr, false);
  EXPECT_EQ(report["outcome"], "device read") << run.out;
  EXPECT_EQ(report["baud"], 9600);
  const auto device = sim->Report();
  // Two handshakes show that exactly one attempt was lost to the stray byte.
  EXPECT_EQ(device["handshakes"], 2);
  EXPECT_EQ(device["exchanges"][0], "stray 55 before the answer");
}

// No simulator is started here: each call stops before using a device. "1234567" has 7 characters
// and "1234567890123" has 13, both outside the 8 to 12 the serial number takes.
TEST_F(DeviceCommand, RefusesWhatItCannotUse) {
  EXPECT_EQ(Device({}).status, kExitUsage);
  EXPECT_EQ(Device({"--port", "/dev/null", "--serial", "1234567"}).status, kExitUsage);
  EXPECT_EQ(Device({"--port", "/dev/null", "--serial", "1234567890123"}).status, kExitUsage);
  EXPECT_EQ(Device({"--port", "/nonexistent/tty", "--yes"}).status, kExitNoDevice);
  EXPECT_EQ(Device({"--port", "/dev/null", "--file", "/nonexistent.hex"}).status, kExitNoFile);
}

TEST_F(DeviceCommand, AnswersAreTypedOnTheTerminal) {
  Start({"--serial", "none", "--kind", "short"});
  // Typed lines: y and y answer the questions; "1234" (4 characters) is asked again; "1234\t678"
  // is 8 characters but the tab is not printable, so it is asked again; "12345678" is accepted;
  // "yes" confirms.
  const CliRun run = Device({"--port", sim->ptyPath()}, "y\ny\n1234\n1234\t678\n12345678\nyes\n", true);
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_NE(run.out.find("Serial Number:     <none>\n"), std::string::npos) << run.out;
  // What the device could not keep is asked again.
  EXPECT_NE(run.out.find("The serial number takes 8 to 12 characters, not 4.\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("The serial number takes printable ASCII characters only (letters, digits, punctuation and "
                         "blanks).\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Outcome:          serial number programmed"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("Serial Number Sucessfully Programmed."), std::string::npos);
  EXPECT_EQ(sim->Report()["serial_number"], "12345678");
}

// The desktop program on the scripting host, COM1 on the simulator.
class CheckDeviceButton : public ::testing::Test {
 protected:
  // The simulator stands for the device; TALVEXUPDATE_COM1 points COM1 at its pty, and the host is
  // installed before InitInstance so the application's windows are made on it.
  void SetUp() override {
    sim = std::make_unique<e2e::DevsimProcess>(
        TALVEX_DEVSIM, std::vector<std::string>{"--serial", "none", "--type", "VWT", "--hardware", "B1"});
    ASSERT_FALSE(sim->ptyPath().empty());
    setenv("TALVEXUPDATE_COM1", sim->ptyPath().c_str(), 1);
    platform::SetHost(&host);
    // Any failure the scripting host reports becomes a failure of the running test.
    host.SetFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
    app.SetSettingsPath(std::filesystem::path(::testing::TempDir()) / "check-device.ini");
    ASSERT_TRUE(app.InitInstance());
    view = dynamic_cast<COVUpdateView*>(app.GetView());
  }
  // Expectations the test set but never used are reported; the host and COM1 variable are removed
  // so the next test starts clean.
  void TearDown() override {
    for (const std::string& left : host.Leftovers()) ADD_FAILURE() << left;
    platform::SetHost(nullptr);
    unsetenv("TALVEXUPDATE_COM1");
  }
  // Clicks the button with this id on the main view as the user would.
  void Click(int id) { view->Item<platform::PushButton>(id)->UserClick(); }

  std::unique_ptr<e2e::DevsimProcess> sim;
  testsupport::ScriptingHost host;
  MainWindows windows;
  // app takes windows when it is built; members are built in declaration order, so windows exists
  // first and is destroyed after app.
  COVUpdateApp app{windows};
  COVUpdateView* view = nullptr;
};

// The path: load vwt.hex through the expected file dialog, open the port, set answers for message
// boxes, script the serial number dialog, then click Check Device.
TEST_F(CheckDeviceButton, ReadsTheDeviceAndProgramsItsSerialNumber) {
  host.ExpectFileDialog(Sample("vwt.hex"));
  Click(res::IDC_LOAD_HEX);
  Click(res::IDC_ACTIVATE_PORT);
  ASSERT_TRUE(view->m_bPortActive);
  // Yes/No questions get Yes; every other box gets Ok.
  host.SetDefaultAnswer([](const platform::MessageBoxRequest& request) {
    return request.buttons == platform::Buttons::YesNo ? platform::Answer::Yes : platform::Answer::Ok;
  });
  // Runs when the serial number dialog shows; "TV-0000042" has 10 characters, inside the 8 to 12
  // range.
  host.ExpectModal(res::IDD_SERIAL_NUMBER, [](platform::Window& window) {
    auto& dlg = dynamic_cast<SerialNumberDlg&>(window);
    EXPECT_EQ(dlg.GetDlgItem(res::IDC_DEV_TYPE)->GetWindowText(), "Talvex User Station");
    EXPECT_EQ(dlg.GetDlgItem(res::IDC_FILE_TYPE)->GetWindowText(), "Talvex User Station");
    EXPECT_EQ(dlg.GetDlgItem(res::IDC_FILE_HARDWARE)->GetWindowText(), "B1 ");
    EXPECT_EQ(dlg.GetFocus(), dlg.GetDlgItem(res::IDC_SERIAL_NUMBER));
    // The form waits behind the dialog with every device control held.
    dlg.m_editSerialNumber->UserSetText("TV-0000042");
    dlg.m_btnOK->UserClick();
  });
  Click(res::IDC_CHECK_DEVICE);

  // The last box is the success message; all three buttons must be enabled again once the check
  // ends.
  const auto boxes = host.Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().request.text, "Serial Number Sucessfully Programmed.");
  EXPECT_TRUE(view->GetDlgItem(res::IDC_CHECK_DEVICE)->IsEnabled());
  EXPECT_TRUE(view->GetDlgItem(res::IDC_UPDATE_DEVICE)->IsEnabled());
  EXPECT_TRUE(view->GetDlgItem(res::IDC_LOAD_HEX)->IsEnabled());
  EXPECT_NE(app.GetDocument()->m_logView.Text().find("Communication established with Talvex Unit."), std::string::npos);
  Click(res::IDC_ACTIVATE_PORT);  // let the simulator's line go
  // The report is read only after the port is released.
  EXPECT_EQ(sim->Report()["serial_number"], "TV-0000042");
}

}  // namespace
