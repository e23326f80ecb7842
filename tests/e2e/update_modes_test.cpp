// The update from the operator's side against the simulator: every row of the
// dispatcher's decision table through `talvexupdate-cli demo` (which ends by
// comparing the device's image with the image sent), the refusals before any
// frame, declined questions, the line rate, the unformatted send, and the
// `update` command's exit statuses, JSON and Ctrl+C.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/exit_status.h"
#include "cli_run.h"
#include "devsim_process.h"
#include "serial/open_port.h"
#include "support/samples.h"
#include "support/temp_files.h"
#include "upload_fixture.h"

extern char** environ;

namespace {

using e2e::Cli;
using e2e::CliRun;

using testsupport::Sample;

using testsupport::WriteTemp;

constexpr const char* kMatch = "The simulated device's image matches the image sent, byte for byte";

struct DemoRow {
  const char* name;
  std::string file;
  std::vector<std::string> extra;
  const char* worker;
};
// Listed by name, not by the row's bytes.
void PrintTo(const DemoRow& row, std::ostream* os) { *os << row.name; }

class DecisionTable : public ::testing::TestWithParam<DemoRow> {};

TEST_P(DecisionTable, TheWorkerOfTheRowLeavesTheDeviceWithTheImageSent) {
  const DemoRow& row = GetParam();
  std::vector<std::string> args = {"demo", row.file};
  args.insert(args.end(), row.extra.begin(), row.extra.end());
  const CliRun run = Cli(args);
  EXPECT_EQ(run.status, kExitOk) << run.out << run.err;
  EXPECT_EQ(run.out.rfind("Simulated device on /dev/pts/", 0), 0u) << run.out;
  EXPECT_NE(run.out.find(std::string(": ") + TALVEX_DEVSIM + " --serial "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(std::string("Worker:           ") + row.worker + "\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Outcome:          completed\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(kMatch), std::string::npos) << run.out;
}

std::string ZzzFile() {
  e2e::HexImage image("ZZZ");
  image.Data(0, 0, 0x8000).Data(2, 0, 0x4010).End().Data(0xFF, 0, 0x10000).End();
  return WriteTemp("zzz.hex", image.Text());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DecisionTable,
    ::testing::Values(DemoRow{"ConsoleMode", Sample("console.hex"), {"--mode", "console"}, "SendConsoleFirmware"},
                      DemoRow{"LowSegments", Sample("vwt.hex"), {}, "SendLowSegmentsFirmware"},
                      DemoRow{"LowSegmentsAndDevice", ZzzFile(), {}, "SendLowSegmentsAndDeviceFirmware"},
                      DemoRow{"Device", Sample("device.hex"), {}, "SendDeviceFirmware"},
                      DemoRow{"ConsoleAndDevice", Sample("vjv.hex"), {}, "SendConsoleAndDeviceFirmware"},
                      DemoRow{"ConsoleByTheDeviceButton", Sample("console.hex"), {}, "SendConsoleFirmware"}),
    [](const auto& info) { return std::string(info.param.name); });

class UpdateCommand : public ::testing::Test {
 protected:
  void TearDown() override { serial::SetReadTimeoutOverride(0); }
  void Start(std::vector<std::string> args) {
    args.insert(args.end(), {"--restart-chatter", "2"});
    sim = std::make_unique<e2e::DevsimProcess>(TALVEX_DEVSIM, std::move(args));
    ASSERT_FALSE(sim->ptyPath().empty());
  }
  CliRun Update(const std::string& file, std::vector<std::string> args) {
    args.insert(args.begin(), {"update", "--port", sim->ptyPath(), file});
    return Cli(args);
  }
  std::unique_ptr<e2e::DevsimProcess> sim;
};

struct RefusalRow {
  const char* name;
  std::string text;  // the file
  std::vector<std::string> device;
  const char* message;
};
// Listed by name, not by the row's bytes.
void PrintTo(const RefusalRow& row, std::ostream* os) { *os << row.name; }

class Refusals : public UpdateCommand, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(Refusals, SayWhyBeforeAnyFrameAndGiveTheControlsBack) {
  const RefusalRow& row = GetParam();
  Start(row.device);
  const CliRun run = Update(WriteTemp(std::string(row.name) + ".hex", row.text), {"--yes", "--force", "--json"});
  EXPECT_EQ(run.status, kExitRefused) << run.err;
  EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["outcome"], "refused");
  const auto report = sim->Report();
  EXPECT_EQ(report["frames"]["received"], 0) << report.dump();
}

std::string Image(const std::string& type, std::vector<std::pair<int, unsigned>> segments) {
  e2e::HexImage image(type);
  for (const auto& [segment, to] : segments) image.Data(segment, 0, to);
  image.End();
  return image.Text();
}

INSTANTIATE_TEST_SUITE_P(
    BeforeAnyFrame, Refusals,
    ::testing::Values(
        RefusalRow{"To64k", Image("VOV", {{0xFE, 0x100}, {0xFF, 0x100}}), {"--kind", "64k"},
                   "You are trying to download 128k software to 64k system .\n Please check the software version !\n"},
        RefusalRow{"To128k", Image("VOV", {{0xFF, 0x100}}), {"--type", "VOV"},
                   "You are trying to download 64k software to 128k system .\n Please check the software version !\n"},
        // A header without a device type: the dialog cannot tell, --force goes on.
        RefusalRow{"TwoPhaseWithoutSecondImage", "{FirmwareVersion = 9.9}\n" + Image("", {{0xFF, 0x100}}), {"--type", "VJV"},
                   "The loaded file has no second image, which the update of this device needs."},
        RefusalRow{"NoSegmentZero", Image("VWT", {{1, 0x100}}), {"--type", "VWT"},
                   "The loaded file holds no data for this device: it has no segment 00."},
        RefusalRow{"TopSegmentOutOfReach", Image("VWT", {{0, 0x100}, {8, 0x100}}), {"--type", "VWT"},
                   "The loaded file's data reach beyond the segments this device takes"},
        RefusalRow{"SegmentFEWithoutFF", Image("VOV", {{0xFE, 0x100}}), {"--type", "VOV"},
                   "The loaded file has segment FE but no segment FF."}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing of a file that fails its checksum test reaches the device, in any
// mode that sends one, whatever --force and --yes answer.
TEST_F(UpdateCommand, AFileThatFailsItsChecksumTestIsNeverSent) {
  const std::string file =
      WriteTemp("bad-sum.hex", "{DeviceType = VOV}\n:020000040000FA\n:0100000011EF\n:00000001FF\n");
  for (const char* mode : {"device", "console", "unformatted"}) {
    SCOPED_TRACE(mode);
    Start({});
    const CliRun run = Update(file, {"--yes", "--force", "--json", "--mode", mode});
    EXPECT_EQ(run.status, kExitRefused) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["outcome"], "refused");
    EXPECT_NE(run.err.find("The file failed its checksum test and cannot be sent to a device.\n\n"
                           "First bad record: 2, line 3 of the file."),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("Do you agree to the license agreement?"), std::string::npos) << run.err;
    const auto report = sim->Report();
    EXPECT_EQ(report["handshakes"], 0);
    EXPECT_EQ(report["frames"]["received"], 0);
    EXPECT_EQ(report["text_lines"]["valid"].get<int>() + report["text_lines"]["invalid"].get<int>(), 0);
  }
}

TEST_F(UpdateCommand, CompletedTransferReportsItsCounts) {
  Start({"--type", "VOV", "--hardware", "AA", "--firmware", "1.0"});
  const CliRun run = Update(Sample("device.hex"), {"--yes", "--json"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const auto report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["outcome"], "completed");
  EXPECT_EQ(report["mode"], "device");
  EXPECT_EQ(report["worker"], "SendDeviceFirmware");
  EXPECT_EQ(report["baud"], 38400);
  EXPECT_EQ(report["device"]["device_type"], "VOV");
  EXPECT_EQ(report["transfer"]["blocks_programmed"], 8);
  EXPECT_EQ(report["transfer"]["frames_sent"], 8 * 1026 + 1);
  EXPECT_EQ(report["transfer"]["verification_run"], false);
  EXPECT_NE(run.err.find("Transmission completed!  The Talvex Unit should now restart automatically."),
            std::string::npos);
}

// A device's own number shorter than the typing rule's 8, or empty, neither
// stops the update nor is lost: segment FE carries the block the device gave.
TEST_F(UpdateCommand, ADeviceWithAShortOrEmptyNumberIsUpdatedAndKeepsIt) {
  for (const char* number : {"1234", ""}) {
    SCOPED_TRACE(std::string("'") + number + "'");
    Start({"--type", "VOV", "--hardware", "AA", "--firmware", "1.0", "--serial", number});
    const CliRun run = Update(Sample("device.hex"), {"--yes", "--json"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["outcome"], "completed");
    EXPECT_EQ(run.err.find("has not had a serial number programmed"), std::string::npos) << run.err;
    EXPECT_EQ(sim->Report()["serial_number"], number);
  }
}

// A ZZZ device's pass tells a missing segment 00 and goes on with the next.
TEST_F(UpdateCommand, AZzzFileWithoutSegmentZeroIsSent) {
  e2e::HexImage image("ZZZ");
  image.Data(1, 0, 0x4000).End().Data(0xFF, 0, 0x10000).End();
  Start({"--type", "ZZZ"});
  const CliRun run = Update(WriteTemp("zzz-no-00.hex", image.Text()), {"--yes", "--force", "--json"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const auto report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["outcome"], "completed");
  EXPECT_EQ(report["worker"], "SendLowSegmentsAndDeviceFirmware");
  const std::string missing = "Non-existant Segment Error";
  const size_t at = run.err.find(missing);
  EXPECT_NE(at, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(missing, at + 1), std::string::npos) << "told once";
  const auto device = sim->Report();
  std::vector<int> segments;
  for (const auto& block : device["blocks"]) segments.push_back(block["segment"].get<int>());
  EXPECT_EQ(segments, (std::vector<int>{1, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(device["restarts"], 2);
}

TEST_F(UpdateCommand, ADeviceThatAnswersOnlyAt9600IsFoundByTheSecondAttempt) {
  Start({"--type", "VOV", "--hardware", "AA", "--firmware", "1.0", "--only-baud", "9600"});
  const CliRun run = Update(Sample("device.hex"), {"--yes", "--json"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["baud"], 9600);
}

// The console mode's single attempt says so as the device mode's two do.
TEST_F(UpdateCommand, NoDeviceIsAConnectionError) {
  serial::SetReadTimeoutOverride(30);
  for (const char* mode : {"device", "console"}) {
    SCOPED_TRACE(mode);
    Start({"--only-baud", "1200"});
    const CliRun run = Update(Sample("device.hex"), {"--yes", "--mode", mode});
    EXPECT_EQ(run.status, kExitNoDevice);
    EXPECT_NE(run.err.find("Connection error!\n Please reset power and try again!\n "), std::string::npos);
    EXPECT_EQ(sim->Report()["frames"]["received"], 0);
  }
}

struct DeclineRow {
  const char* name;
  std::vector<std::string> args;
  const char* mode;
};
// Listed by name, not by the row's bytes.
void PrintTo(const DeclineRow& row, std::ostream* os) { *os << row.name; }

class Declines : public UpdateCommand, public ::testing::WithParamInterface<DeclineRow> {};

// Questions that are not answered Yes end the operation: no 9600 attempt, no
// connection error, no frame.
TEST_P(Declines, EndWithUpdateCancelled) {
  const DeclineRow& row = GetParam();
  // Equal firmware versions: the dialog asks before reprogramming.
  Start({"--type", "VOV", "--hardware", "AA", "--firmware", "214"});
  std::vector<std::string> args = row.args;
  args.insert(args.end(), {"--mode", row.mode});
  const CliRun run = Update(Sample("device.hex"), args);
  EXPECT_EQ(run.status, kExitDeclined) << run.err;
  EXPECT_NE(run.err.find("Update has been cancelled"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Connection error!"), std::string::npos) << run.err;
  const auto report = sim->Report();
  EXPECT_EQ(report["frames"]["received"], 0);
  EXPECT_LE(report["handshakes"].get<int>(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Questions, Declines,
    ::testing::Values(DeclineRow{"DisclaimerInDeviceMode", {}, "device"},
                      DeclineRow{"CompatibilityInDeviceMode", {"--yes"}, "device"},
                      DeclineRow{"DisclaimerInConsoleMode", {}, "console"},
                      DeclineRow{"CompatibilityInConsoleMode", {"--yes"}, "console"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCommand, MatrixModeIsNotSupported) {
  Start({});
  const CliRun run = Update(Sample("device.hex"), {"--yes", "--mode", "matrix"});
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_NE(run.err.find("This mode is not currently supported"), std::string::npos);
}

TEST_F(UpdateCommand, UnformattedSendDeliversEveryRecord) {
  Start({});
  const CliRun run = Update(Sample("console.hex"), {"--yes", "--mode", "unformatted"});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_NE(run.err.find("File transfer completed successfully.\n  Number of records written to device:  "),
            std::string::npos)
      << run.err;
  const auto report = sim->Report();
  EXPECT_EQ(report["text_lines"]["invalid"], 0);
  EXPECT_GT(report["text_lines"]["valid"].get<int>(), 0);
}

TEST_F(UpdateCommand, TerminatedTransferExitsOne) {
  Start({"--type", "VOV", "--hardware", "AA", "--firmware", "1.0", "--end-with-1c-at", "100"});
  const CliRun run = Update(Sample("device.hex"), {"--yes", "--json"});
  EXPECT_EQ(run.status, kExitFailed) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["outcome"], "terminated");
  EXPECT_NE(run.err.find("Transmission Terminated.  Power off and on the Talvex Unit and try to upload again."),
            std::string::npos);
}

// The program run as a process, interrupted with Ctrl+C (SIGINT) once its
// standard error shows `trigger`; what it wrote and its exit status.
struct InterruptedRun {
  std::string err;
  bool interrupted = false;
  int status = -1;  // the exit status, -1 when it did not exit by itself
};

InterruptedRun RunAndInterrupt(std::vector<std::string> args, const std::string& trigger) {
  InterruptedRun run;
  const std::string program = std::string(TALVEX_BINARY_DIR) + "/src/cli/talvexupdate-cli";
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  if (spawned != 0) {
    close(err[0]);
    return run;
  }
  char c = 0;
  while (read(err[0], &c, 1) == 1) {
    run.err += c;
    if (!run.interrupted && run.err.find(trigger) != std::string::npos) {
      kill(pid, SIGINT);
      run.interrupted = true;
    }
  }
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

// Ctrl+C in the program itself: the transfer ends through its terminated path.
TEST_F(UpdateCommand, InterruptDuringABlockTerminatesTheTransfer) {
  Start({"--type", "VOV", "--hardware", "AA", "--firmware", "1.0", "--line-baud", "9600"});
  const InterruptedRun run = RunAndInterrupt({"update", "--port", sim->ptyPath(), Sample("device.hex"), "--yes", "--verbose"},
                                             "Block 1/8,  Page 2/64");
  ASSERT_TRUE(run.interrupted) << run.err;
  EXPECT_EQ(run.status, kExitFailed) << run.err;
  EXPECT_NE(run.err.find("Transmission Terminated.  Power off and on the Talvex Unit and try to upload again."),
            std::string::npos);
  EXPECT_EQ(sim->Report()["blocks"].size(), 0u) << "no block was programmed";
}

// Ctrl+C while the first attempt waits for a device that answers only at the
// second rate: the update is cancelled there, and no second attempt follows.
TEST_F(UpdateCommand, InterruptDuringTheHandshakeCancelsTheUpdate) {
  Start({"--type", "VOV", "--hardware", "AA", "--firmware", "1.0", "--only-baud", "9600"});
  const InterruptedRun run = RunAndInterrupt({"update", "--port", sim->ptyPath(), Sample("device.hex"), "--yes", "--verbose"},
                                             "Attempting to communicate with Talvex Unit...");
  ASSERT_TRUE(run.interrupted) << run.err;
  EXPECT_EQ(run.status, kExitDeclined) << run.err;
  EXPECT_NE(run.err.find("Update has been cancelled"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Connection error!"), std::string::npos) << run.err;
  EXPECT_EQ(sim->Report()["blocks"].size(), 0u);
}

}  // namespace
