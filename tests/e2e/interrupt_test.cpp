// Requests to stop from outside a running talvexupdate-cli: each is the
// form's Cancel. In a transfer it ends through the terminated path and the
// port is released and restored; before any frame it is a decline (0xFC to a
// device that awaits the decision); a question waiting on the terminal is
// answered at once. Output nobody reads does not stop a transfer.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli_process.h"
#include "devsim_process.h"
#include "final_messages.h"
#include "platform/serial/serial_port.h"
#include "support/samples.h"

namespace {

using e2e::CliProcess;

using testsupport::Sample;

// A device that takes samples/device.hex as newer firmware for it.
std::vector<std::string> DeviceFor(std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--type", "VOV", "--hardware", "AA", "--firmware", "1.0"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// Whether the terminal's exclusive mode is set: a program that died holding the
// port leaves it set, and every later opener but root is refused.
int ExclusiveMode(const std::string& pty) {
  const int fd = open(pty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  int exclusive = -1;
  if (ioctl(fd, TIOCGEXCL, &exclusive) != 0) exclusive = -1;
  close(fd);
  return exclusive;
}

struct SignalRow {
  const char* name;
  int signal;
};
void PrintTo(const SignalRow& row, std::ostream* os) { *os << row.name; }

class SignalInATransfer : public ::testing::TestWithParam<SignalRow> {};

TEST_P(SignalInATransfer, EndsItAsTerminatedAndReleasesThePort) {
  e2e::DevsimProcess sim(TALVEX_DEVSIM, DeviceFor({"--line-baud", "9600"}));
  ASSERT_FALSE(sim.ptyPath().empty());
  CliProcess cli({"update", "--port", sim.ptyPath(), Sample("device.hex"), "--yes", "--json", "--verbose"});
  ASSERT_TRUE(cli.Started());
  ASSERT_TRUE(cli.WaitForError("Block 1/8,  Page 2/64")) << cli.Err();
  cli.Signal(GetParam().signal);
  EXPECT_EQ(cli.Finish(), kExitFailed) << cli.Err();
  EXPECT_NE(cli.Err().find(e2e::kTerminated), std::string::npos) << cli.Err();

  const auto report = nlohmann::json::parse(cli.Out());
  EXPECT_EQ(report["outcome"], "terminated");
  EXPECT_EQ(report["exit_status"], kExitFailed);
  EXPECT_EQ(report["reason"], e2e::kTerminated);
  EXPECT_EQ(report["worker"], "SendDeviceFirmware");

  // The port is left as it was found: a second program opens it.
  EXPECT_EQ(ExclusiveMode(sim.ptyPath()), 0);
  platform::PortOpenResult again = platform::OpenSerialPort(sim.ptyPath());
  EXPECT_EQ(again.error, 0u);
  again.port.reset();
  EXPECT_EQ(sim.Report()["blocks"].size(), 0u) << "no block was programmed";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalInATransfer,
                         ::testing::Values(SignalRow{"SIGTERM", SIGTERM}, SignalRow{"SIGHUP", SIGHUP},
                                           SignalRow{"SIGINT", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ctrl+C while the device information waits for the operator's answer: the
// answer is No at once, and the device, which waits for the decision, hears 0xFC.
TEST(InterruptAtAPrompt, DeclinesAtOnceAndTellsTheDevice) {
  e2e::DevsimProcess sim(TALVEX_DEVSIM, DeviceFor());
  ASSERT_FALSE(sim.ptyPath().empty());
  CliProcess cli({"update", "--port", sim.ptyPath(), Sample("device.hex")}, CliProcess::Input::Terminal);
  ASSERT_TRUE(cli.Started());
  ASSERT_TRUE(cli.WaitForError("Do you agree to the license agreement? [y/N] ")) << cli.Err();
  cli.Type("y\n");
  ASSERT_TRUE(cli.WaitForError("Press OK to continue with the update process")) << cli.Err();
  ASSERT_TRUE(cli.WaitForError("[y/N] ")) << cli.Err();
  cli.Type("y\n");
  ASSERT_TRUE(cli.WaitForError("Accept the device information? [y/N] ")) << cli.Err();
  cli.Signal(SIGINT);
  EXPECT_EQ(cli.Finish(), kExitDeclined) << cli.Err();
  EXPECT_NE(cli.Err().find("Update has been cancelled"), std::string::npos) << cli.Err();
  EXPECT_EQ(cli.Err().find(e2e::kTerminated), std::string::npos) << cli.Err();
  const auto report = sim.Report();
  EXPECT_EQ(report["handshakes"], 1);
  EXPECT_NE(report["exchanges"].dump().find("decision FC"), std::string::npos) << report["exchanges"].dump();
  EXPECT_EQ(report["frames"]["received"], 0);
}

// SIGTERM while the first attempt waits for a device that answers only at
// 9600 baud: nothing is sent, and the run ends as declined with its report.
TEST(InterruptDuringTheHandshake, IsADeclineWithoutAFrame) {
  e2e::DevsimProcess sim(TALVEX_DEVSIM, DeviceFor({"--only-baud", "9600"}));
  ASSERT_FALSE(sim.ptyPath().empty());
  CliProcess cli({"update", "--port", sim.ptyPath(), Sample("device.hex"), "--yes", "--json", "--verbose"});
  ASSERT_TRUE(cli.Started());
  ASSERT_TRUE(cli.WaitForError("Attempting to communicate with Talvex Unit...")) << cli.Err();
  cli.Signal(SIGTERM);
  EXPECT_EQ(cli.Finish(), kExitDeclined) << cli.Err();
  const auto report = nlohmann::json::parse(cli.Out());
  EXPECT_EQ(report["outcome"], "cancelled");
  EXPECT_EQ(report["reason"], "Update has been cancelled");
  EXPECT_TRUE(report["transfer"].is_null());
  EXPECT_EQ(cli.Err().find(e2e::kTerminated), std::string::npos) << cli.Err();
  EXPECT_EQ(ExclusiveMode(sim.ptyPath()), 0);
  EXPECT_EQ(sim.Report()["frames"]["received"], 0);
}

// Standard output with no reader: the dialog's text cannot be written, the
// transfer goes on to its end, and the exit status is the transfer's.
TEST(OutputWithoutAReader, DoesNotStopTheTransfer) {
  e2e::DevsimProcess sim(TALVEX_DEVSIM, DeviceFor());
  ASSERT_FALSE(sim.ptyPath().empty());
  CliProcess cli({"update", "--port", sim.ptyPath(), Sample("device.hex"), "--yes"}, CliProcess::Input::None,
                 CliProcess::Output::Closed);
  ASSERT_TRUE(cli.Started());
  EXPECT_EQ(cli.Finish(), kExitOk) << cli.Err();
  EXPECT_NE(cli.Err().find(e2e::kCompleted), std::string::npos) << cli.Err();
  EXPECT_NE(cli.Err().find("talvexupdate-cli: the output could not be written in full\n"), std::string::npos)
      << cli.Err();
  EXPECT_EQ(sim.Report()["blocks"].size(), 8u);
}

}  // namespace
