// `update --log DIR`: the device's message log in a file of its own, named by
// port, serial number and time, holding what was logged up to a crash.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/device_log_file.h"
#include "cli/exit_status.h"
#include "cli_process.h"
#include "devsim_process.h"
#include "support/digit_pattern.h"
#include "support/samples.h"
#include "support/temp_files.h"

namespace {

using e2e::CliProcess;

using testsupport::Sample;

// Lists every entry directly inside dir, subfolders included, in no set order. The tests assert a
// count of one before they use the first entry, so the order never matters.
std::vector<std::filesystem::path> Files(const std::string& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  return files;
}

// Reads the whole file as bytes. Binary mode keeps each newline exactly as the program wrote it,
// so the prefix and substring checks below compare the text as written.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// "dev-pts-N" of "/dev/pts/N".
std::string PortPart(const std::string& pty) {
  // Takes the port part from DeviceLogFileName itself, given a serial "x" and a time "T", and
  // keeps what comes before the first underscore. The expected name therefore follows the code
  // under test rather than a spelling fixed in this file.
  const std::string name = DeviceLogFileName(pty, "x", "T");
  return name.substr(0, name.find('_'));
}

TEST(LogOption, EachRunWritesTheDevicesLogToAFileNamedByPortSerialNumberAndTime) {
  struct Row {
    const char* name;
    std::vector<std::string> device;
    std::vector<std::string> options;
    std::string serialPart;
  };
  // serialPart is what the name must carry in each case. The simulator's own number gives
  // 12345678. A device without one that is given "TVX 000/7" on the command line gives
  // "TVX-000-7", with the space and the slash each turned into a dash. A device without one and
  // given none gives "no-serial".
  const std::vector<Row> rows = {
      {"a device with a number", {}, {}, "12345678"},
      {"a device given one", {"--serial", "none"}, {"--serial", "TVX 000/7"}, "TVX-000-7"},
      {"a device left without one", {"--serial", "none"}, {}, "no-serial"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh folder for each row, so the count of one below holds only this row's file.
    const std::string dir = testsupport::TempPath(std::string("logs-") + row.name);
    std::vector<std::string> device = {"--type", "VOV", "--hardware", "AA", "--firmware", "1.0"};
    device.insert(device.end(), row.device.begin(), row.device.end());
    e2e::DevsimProcess sim(TALVEX_DEVSIM, device);
    std::vector<std::string> args = {"update", "--port", sim.ptyPath(), Sample("device.hex"), "--yes", "--log", dir};
    args.insert(args.end(), row.options.begin(), row.options.end());
    CliProcess cli(args);
    // Only the log file is checked here, so Finish is just a wait for the run to end, and its
    // status is ignored.
    cli.Finish();
    const auto files = Files(dir);
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    // After the port and serial parts comes the time, matched by MatchesDigitPattern against its ~
    // positions with a literal T and Z.
    EXPECT_TRUE(testsupport::MatchesDigitPattern(name, PortPart(sim.ptyPath()) + "_" + row.serialPart +
                                                           "_~~~~~~~~T~~~~~~Z.log"))
        << name;
    const std::string log = ReadText(files[0]);
    // rfind from position 0 returning 0 means the log begins with this line.
    EXPECT_EQ(log.rfind("Loading Hex File...\n", 0), 0u) << log.substr(0, 200);
    EXPECT_NE(log.find("\nAttempting to communicate with Talvex Unit...\n"), std::string::npos);
  }
}

TEST(LogOption, ARunKilledInTheTransferLeavesWhatItLogged) {
  const std::string dir = testsupport::TempPath("logs-killed");
  e2e::DevsimProcess sim(TALVEX_DEVSIM,
                         {"--type", "VOV", "--hardware", "AA", "--firmware", "1.0", "--line-baud", "9600"});
  CliProcess cli({"update", "--port", sim.ptyPath(), Sample("device.hex"), "--yes", "--log", dir, "--verbose"});
  // --verbose puts the progress lines on standard error, where WaitForError watches. The kill
  // comes only once the second page of the first block is being sent.
  ASSERT_TRUE(cli.WaitForError("Block 1/8,  Page 2/64,  Record 1/16,  Try:1\n")) << cli.Err();
  cli.Signal(SIGKILL);
  // Finish reports a death by signal as 128 plus the signal number.
  EXPECT_EQ(cli.Finish(), 128 + SIGKILL);
  const auto files = Files(dir);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0].filename().string().find("_12345678_"), std::string::npos);
  // The log already holds the progress line shown on standard error, with a "Sending OVHex File :
  // " prefix. What was logged before the kill is therefore in the file and not lost with the
  // process.
  EXPECT_NE(ReadText(files[0]).find("\nSending OVHex File : Block 1/8,  Page 2/64,  Record 1/16,  Try:1\n"),
            std::string::npos);
}

// WriteTemp makes a plain file, so a "logs" folder beneath it cannot be created.
TEST(LogOption, AFolderThatCannotBeMadeStopsTheRunBeforeAnythingIsSent) {
  const std::string file = testsupport::WriteTemp("not-a-folder", "x");
  e2e::DevsimProcess sim(TALVEX_DEVSIM, {});
  CliProcess cli({"update", "--port", sim.ptyPath(), Sample("device.hex"), "--yes", "--log", file + "/logs"});
  EXPECT_EQ(cli.Finish(), kExitUsage);
  EXPECT_EQ(cli.Err().rfind("talvexupdate-cli: --log cannot make the folder " + file + "/logs: ", 0), 0u) << cli.Err();
  // Report stops the simulator and reads its count. Zero handshakes shows the folder was checked
  // before the port was ever spoken to.
  EXPECT_EQ(sim.Report()["handshakes"], 0);
}

}  // namespace
