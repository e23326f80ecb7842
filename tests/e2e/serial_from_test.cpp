// `update --serial-from LIST` against the simulator: a device without a
// serial number takes the list's next free number, which its line then says
// was programmed; a number that never reached a device is free again, one
// that may have reached it is never given again, also after a run that was
// killed; runs at the same time take different numbers.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli_process.h"
#include "devsim_process.h"
#include "support/digit_pattern.h"
#include "support/samples.h"
#include "support/temp_files.h"

namespace {

using e2e::CliProcess;
using e2e::DevsimProcess;

using testsupport::Sample;

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A device without a serial number that takes samples/device.hex.
std::unique_ptr<DevsimProcess> Device(std::vector<std::string> extra = {}) {
  // The extra options come after this default identity and are appended to it.
  std::vector<std::string> args = {"--serial", "none", "--type", "VOV", "--hardware", "AA", "--firmware", "1.0"};
  args.insert(args.end(), extra.begin(), extra.end());
  return std::make_unique<DevsimProcess>(TALVEX_DEVSIM, args);
}

struct UpdateRun {
  int status;
  nlohmann::json report;
  std::string err;
};

// The JSON report is parsed without exceptions, so output that is not JSON gives a discarded
// value, and checks on its keys fail instead of throwing.
UpdateRun Update(const std::string& port, const std::string& list) {
  CliProcess cli({"update", "--port", port, Sample("device.hex"), "--yes", "--json", "--serial-from", list});
  const int status = cli.Finish();
  return {status, nlohmann::json::parse(cli.Out(), nullptr, false), cli.Err()};
}

// Stands for the time a run writes into the list, which the test cannot know; it works only
// through the digit-pattern match in ExpectList.
const std::string kTime = "~~~~-~~-~~T~~:~~:~~Z";

// The form a list line takes once the device has confirmed the number.
std::string Programmed(const std::string& number, const std::string& port) {
  return "# " + number + " programmed on " + port + " at " + kTime;
}
// The form a list line takes while a run holds a number the device has not confirmed yet; the
// killed-run test shows it stays when that run dies.
std::string Reserved(const std::string& number, const std::string& port) {
  return "# " + number + " reserved for " + port + " at " + kTime +
         ": the device has not confirmed it yet; if this line stays after that run ended, check the device before "
         "giving the number again";
}

// The list's lines as patterns (testsupport::MatchesDigitPattern).
void ExpectList(const std::string& path, const std::vector<std::string>& patterns) {
  // getline drops each newline, so a trailing newline adds no empty line. The count is asserted
  // first, so the index loop cannot run past the patterns, and the whole file is printed on a
  // mismatch.
  std::istringstream text(ReadText(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), patterns.size()) << ReadText(path);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(testsupport::MatchesDigitPattern(lines[i], patterns[i])) << lines[i];
}

TEST(SerialFrom, EachRunTakesTheNextNumberAndTheListSaysWhereItWent) {
  // The comment line keeps its place and each taken number's line is rewritten where it stands:
  // after two runs the list reads the comment, 101 programmed, 102 programmed, then 103 untouched.
  const std::string list = testsupport::WriteTemp("serials-two-runs.txt", "# bench 3\nTVX-000101\nTVX-000102\nTVX-000103\n");
  std::vector<std::string> ports;
  for (const char* number : {"TVX-000101", "TVX-000102"}) {
    auto sim = Device();
    ASSERT_FALSE(sim->ptyPath().empty());
    ports.push_back(sim->ptyPath());
    const UpdateRun run = Update(sim->ptyPath(), list);
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.report["outcome"], "completed");
    // The number went out in the image and the device keeps it.
    EXPECT_EQ(sim->Report()["serial_number"], number);
    EXPECT_EQ(run.report["programmed_serial_number"], number);
  }
  ExpectList(list, {"# bench 3", Programmed("TVX-000101", ports[0]), Programmed("TVX-000102", ports[1]), "TVX-000103"});

  // A device that has a number takes none.
  auto numbered = std::make_unique<DevsimProcess>(
      TALVEX_DEVSIM, std::vector<std::string>{"--type", "VOV", "--hardware", "AA", "--firmware", "1.0"});
  // Without --serial none the simulator keeps its own number, so this run takes none and the list
  // must stay the same byte for byte.
  const std::string before = ReadText(list);
  const UpdateRun kept = Update(numbered->ptyPath(), list);
  EXPECT_EQ(kept.status, kExitOk);
  EXPECT_TRUE(kept.report["programmed_serial_number"].is_null());
  EXPECT_EQ(numbered->Report()["serial_number"], "12345678");
  EXPECT_EQ(ReadText(list), before);
}

TEST(SerialFrom, ANumberThatNeverReachedTheDeviceIsFreeAgainOneThatMayHaveIsNot) {
  struct Row {
    const char* name;
    std::vector<std::string> device;
    int status;
    bool kept;  // the number is kept out of use
  };
  // Three fates: refused before any frame because the type does not suit the file, the line lost
  // during the first block, and the line lost after it was programmed; only the last keeps the
  // number out of use, with a sent-but-not-confirmed line.
  const std::vector<Row> rows = {
      {"file not for this product", {"--type", "VWX"}, kExitRefused, false},
      {"line lost in the first block", {"--hangup-after", "10"}, kExitFailed, false},
      {"line lost after the first block was programmed", {"--hangup-after", "1500"}, kExitFailed, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row writes the list anew with its single number, so rows do not see each other's
    // changes.
    const std::string list = testsupport::WriteTemp("serials-fate.txt", "TVX-000101\n");
    std::vector<std::string> args = {"--serial", "none", "--hardware", "AA", "--firmware", "1.0"};
    // VOV is added only when the row brings no type of its own, so the refused row's VWX is the
    // only type given; row.device must not be empty.
    if (row.device[0] != "--type") args.insert(args.end(), {"--type", "VOV"});
    args.insert(args.end(), row.device.begin(), row.device.end());
    DevsimProcess sim(TALVEX_DEVSIM, args);
    const UpdateRun run = Update(sim.ptyPath(), list);
    EXPECT_EQ(run.status, row.status) << run.err;
    if (row.kept)
      ExpectList(list, {"# TVX-000101 sent to " + sim.ptyPath() + " at " + kTime +
                        ", not confirmed: the device may hold it; check the device before giving the number again"});
    else
      ExpectList(list, {"TVX-000101"});
  }
}

TEST(SerialFrom, ARunKilledHoldingANumberLeavesItOutOfUse) {
  const std::string list = testsupport::WriteTemp("serials-killed.txt", "TVX-000101\nTVX-000102\n");
  std::string killedPort;
  {
    // At 9600 baud the run is still at the confirmation prompt when it is killed; SIGKILL cannot
    // be handled, so the reservation line for 101 it had written stays.
    auto sim = Device({"--line-baud", "9600"});
    killedPort = sim->ptyPath();
    CliProcess cli({"update", "--port", killedPort, Sample("device.hex"), "--yes", "--serial-from", list});
    ASSERT_TRUE(cli.WaitForError("Accept the device information? [y/N] yes")) << cli.Err();
    cli.Signal(SIGKILL);
    // 128 plus the signal number is the status expected for a process ended by SIGKILL.
    EXPECT_EQ(cli.Finish(), 128 + SIGKILL);
  }
  ExpectList(list, {Reserved("TVX-000101", killedPort), "TVX-000102"});
  {
    // A run stopped by a signal it handles ends through Cancel, before the
    // device programmed a block: its number is free again.
    auto sim = Device({"--line-baud", "9600"});
    // With 101 reserved this run takes 102; waiting for the second page of the first block places
    // the signal before any block was programmed.
    CliProcess cli(
        {"update", "--port", sim->ptyPath(), Sample("device.hex"), "--yes", "--verbose", "--serial-from", list});
    ASSERT_TRUE(cli.WaitForError("Block 1/8,  Page 2/64")) << cli.Err();
    cli.Signal(SIGTERM);
    EXPECT_EQ(cli.Finish(), kExitFailed);
  }
  // The list is unchanged: the SIGTERM run released 102 as it ended, and 101 stays reserved.
  ExpectList(list, {Reserved("TVX-000101", killedPort), "TVX-000102"});
  // A third run passes over the reserved 101 and programs 102.
  auto sim = Device();
  const UpdateRun run = Update(sim->ptyPath(), list);
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(sim->Report()["serial_number"], "TVX-000102");
  ExpectList(list, {Reserved("TVX-000101", killedPort), Programmed("TVX-000102", sim->ptyPath())});
}

TEST(SerialFrom, TwoRunsAtTheSameTimeTakeTwoNumbers) {
  const std::string list = testsupport::WriteTemp("serials-together.txt", "TVX-000101\nTVX-000102\nTVX-000103\n");
  auto a = Device();
  auto b = Device();
  // Both processes start before either is finished, so their runs overlap on the same list.
  CliProcess first({"update", "--port", a->ptyPath(), Sample("device.hex"), "--yes", "--json", "--serial-from", list});
  CliProcess second({"update", "--port", b->ptyPath(), Sample("device.hex"), "--yes", "--json", "--serial-from", list});
  EXPECT_EQ(first.Finish(), kExitOk) << first.Err();
  EXPECT_EQ(second.Finish(), kExitOk) << second.Err();
  const std::string numberA = a->Report()["serial_number"];
  const std::string numberB = b->Report()["serial_number"];
  // Which run gets which number is not fixed, so only that the two differ and that each has its
  // own programmed line is checked, and 103 must still be a whole line of its own.
  EXPECT_NE(numberA, numberB);
  const std::string text = ReadText(list);
  for (const auto& [number, port] : {std::pair{numberA, a->ptyPath()}, std::pair{numberB, b->ptyPath()}})
    EXPECT_NE(text.find("# " + number + " programmed on " + port + " at "), std::string::npos) << text;
  EXPECT_NE(text.find("\nTVX-000103\n"), std::string::npos) << text;
}

TEST(SerialFrom, AnExhaustedListDeclinesTheDeviceABadLineStopsBeforeAnythingIsSent) {
  // The only entry is already programmed, so nothing in the list is free.
  const std::string used = "# TVX-000101 programmed on COM3 at 2026-12-01T10:00:00Z\n";
  const std::string exhausted = testsupport::WriteTemp("serials-used.txt", used);
  {
    auto sim = Device();
    const UpdateRun run = Update(sim->ptyPath(), exhausted);
    EXPECT_EQ(run.status, kExitDeclined) << run.err;
    EXPECT_EQ(run.report["outcome"], "cancelled");
    const std::string reason = "No serial number left in " + exhausted + ": every number in it is used or reserved.";
    EXPECT_EQ(run.report["reason"], reason);
    EXPECT_NE(run.err.find(reason + "\n"), std::string::npos) << run.err;
    // The device was told no.
    EXPECT_EQ(sim->Report()["exchanges"], nlohmann::json::array({"handshake 1C -> C4 packet 27 bytes", "decision FC"}));
    EXPECT_EQ(ReadText(exhausted), used);
  }
  const std::string bad = testsupport::WriteTemp("serials-bad.txt", "TVX-000101\n\n# spare\nTVX 12\n");
  auto sim = Device();
  CliProcess cli({"update", "--port", sim->ptyPath(), Sample("device.hex"), "--yes", "--serial-from", bad});
  EXPECT_EQ(cli.Finish(), kExitUsage);
  EXPECT_EQ(cli.Err().substr(0, cli.Err().find('\n')),
            "talvexupdate-cli: --serial-from " + bad + " line 4: the serial number takes 8 to 12 characters, not 6");
  // No handshake reached the simulator: the list is rejected before the port is used.
  EXPECT_EQ(sim->Report()["handshakes"], 0);
}

}  // namespace
