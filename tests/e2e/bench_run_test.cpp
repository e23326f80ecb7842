// update with several --port options against several simulators at once:
// each device is a one-port run of its own, its line or JSON object comes as
// it ends, and one device's failure leaves the others' transfers alone.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/exit_status.h"
#include "cli/simulator_process.h"
#include "cli_process.h"
#include "final_messages.h"
#include "support/samples.h"
#include "support/temp_files.h"

namespace {

using e2e::CliProcess;
using nlohmann::json;

using testsupport::Sample;

// A device that takes samples/device.hex as newer firmware for it.
std::vector<std::string> DeviceFor(std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--type", "VOV", "--hardware", "AA", "--firmware", "1.0"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

class Bench {
 public:
  void Add(std::vector<std::string> args) {
    sims.push_back(std::make_unique<SimulatorProcess>(TALVEX_DEVSIM, std::move(args)));
  }
  std::vector<std::string> UpdateArgs(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"update"};
    for (const auto& sim : sims) args.insert(args.end(), {"--port", sim->PtyPath()});
    args.push_back(Sample("device.hex"));
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  bool Started() const {
    return std::all_of(sims.begin(), sims.end(), [](const auto& sim) { return !sim->PtyPath().empty(); });
  }
  std::vector<std::unique_ptr<SimulatorProcess>> sims;
};

// Standard output as one JSON object a line, each by its port.
std::map<std::string, json> ObjectsByPort(const std::string& out) {
  std::map<std::string, json> objects;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const json object = json::parse(line, nullptr, false);
    EXPECT_TRUE(object.is_object()) << "not one JSON object: " << line;
    if (object.is_object()) objects[object["port"].get<std::string>()] = object;
  }
  return objects;
}

// The line of a port in the text output.
std::string LineOf(const std::string& out, const std::string& port) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(port + " ", 0) == 0) return line;
  return {};
}

TEST(SeveralPorts, EveryDeviceCompletedWithTheSameImageAndOneJsonLineEach) {
  Bench bench;
  for (int i = 0; i < 3; ++i) bench.Add(DeviceFor());
  ASSERT_TRUE(bench.Started());
  CliProcess cli(bench.UpdateArgs({"--yes", "--json"}));
  ASSERT_TRUE(cli.Started());
  EXPECT_EQ(cli.Finish(), kExitOk) << cli.Err();

  const auto objects = ObjectsByPort(cli.Out());
  ASSERT_EQ(objects.size(), 3u) << cli.Out();
  for (const auto& sim : bench.sims) {
    const json& object = objects.at(sim->PtyPath());
    EXPECT_EQ(object["outcome"], "completed");
    EXPECT_EQ(object["exit_status"], kExitOk);
    EXPECT_EQ(object["worker"], "SendDeviceFirmware");
    EXPECT_EQ(object["transfer"]["blocks_programmed"], 8);
  }
  // The disclaimer and the warning once for the whole run.
  EXPECT_EQ(cli.Err().find("license agreement"), cli.Err().rfind("license agreement")) << cli.Err();

  for (const auto& sim : bench.sims) sim->Stop();
  int programmed = 0;
  for (int segment = 0; segment < 256; ++segment) {
    const auto first = bench.sims[0]->Segment(segment);
    if (first) ++programmed;
    for (const auto& sim : bench.sims) EXPECT_EQ(sim->Segment(segment), first) << "segment " << segment;
  }
  EXPECT_GT(programmed, 0);
}

// A cable pulled part way (the simulator closes its line) and a device the
// file is not for: those two end as they would alone, the third completes.
TEST(SeveralPorts, APulledAndARefusingDeviceLeaveTheOthersToComplete) {
  Bench bench;
  bench.Add(DeviceFor());
  bench.Add(DeviceFor({"--hangup-after", "3000"}));
  bench.Add(DeviceFor({"--hardware", "ZZ"}));
  ASSERT_TRUE(bench.Started());
  CliProcess cli(bench.UpdateArgs({"--yes", "--verbose"}));
  ASSERT_TRUE(cli.Started());
  EXPECT_EQ(cli.Finish(), kExitNotAllCompleted) << cli.Err();

  const std::string completed = LineOf(cli.Out(), bench.sims[0]->PtyPath());
  const std::string pulled = LineOf(cli.Out(), bench.sims[1]->PtyPath());
  const std::string refused = LineOf(cli.Out(), bench.sims[2]->PtyPath());
  EXPECT_NE(completed.find("Talvex User Station  12345678      Block 8/8 Page 64/64  100%  completed"), std::string::npos)
      << cli.Out();
  EXPECT_NE(pulled.find("%  terminated: " + e2e::kTerminated), std::string::npos) << cli.Out();
  // The devices' runs were told that the disclaimer was accepted for all: not shown again.
  EXPECT_EQ(cli.Err().find("license agreement"), cli.Err().rfind("license agreement")) << cli.Err();
  EXPECT_EQ(cli.Err().find("Press OK to continue"), cli.Err().rfind("Press OK to continue")) << cli.Err();
  // --verbose: each device's messages and log lines after its port.
  const std::string lostFirstLine = e2e::kLost.substr(0, e2e::kLost.find('\n'));
  EXPECT_NE(cli.Err().find(bench.sims[1]->PtyPath() + ": " + lostFirstLine), std::string::npos) << cli.Err();
  EXPECT_NE(refused.find("  refused: Update has been cancelled"), std::string::npos) << cli.Out();
  EXPECT_EQ(std::count(cli.Out().begin(), cli.Out().end(), '\n'), 3) << cli.Out();

  for (const auto& sim : bench.sims) sim->Stop();
  EXPECT_EQ(bench.sims[0]->Report()["blocks"].size(), 8u);
  EXPECT_LT(bench.sims[1]->Report()["blocks"].size(), 8u);
  EXPECT_EQ(bench.sims[2]->Report()["frames"]["received"], 0);
}

// Ctrl+C reaches the runner only; it passes one request to stop to every
// device, each ends through its own terminated path, and the runner waits for all.
TEST(SeveralPorts, CtrlCEndsEveryTransferAsTerminated) {
  Bench bench;
  for (int i = 0; i < 2; ++i) bench.Add(DeviceFor({"--line-baud", "9600"}));
  ASSERT_TRUE(bench.Started());
  CliProcess cli(bench.UpdateArgs({"--yes", "--json", "--verbose"}));
  ASSERT_TRUE(cli.Started());
  for (const auto& sim : bench.sims)
    ASSERT_TRUE(cli.WaitForError(sim->PtyPath() + ": Sending OVHex File : Block 1/8,  Page 2/64")) << cli.Err();
  cli.Signal(SIGINT);
  EXPECT_EQ(cli.Finish(), kExitNotAllCompleted) << cli.Err();
  const auto objects = ObjectsByPort(cli.Out());
  ASSERT_EQ(objects.size(), 2u) << cli.Out();
  for (const auto& sim : bench.sims) {
    const json& object = objects.at(sim->PtyPath());
    EXPECT_EQ(object["outcome"], "terminated");
    EXPECT_EQ(object["reason"], e2e::kTerminated);
    sim->Stop();
    EXPECT_EQ(sim->Report()["blocks"].size(), 0u);
  }
}

struct StopRow {
  const char* name;
  std::vector<std::string> extra;
  int status;
  const char* outcome;  // none: a usage error, with this message
  std::string message = {};
};

// Before any device is touched the run stops as a one-port run does, with
// every port's object saying why.
TEST(SeveralPorts, StopsBeforeAnyDeviceAsOnePortRunDoes) {
  Bench bench;
  for (int i = 0; i < 2; ++i) bench.Add(DeviceFor());
  ASSERT_TRUE(bench.Started());
  const std::string badList = testsupport::WriteTemp("bench-serials.txt", "TVX-000101\nTVX-1\n");
  const std::vector<StopRow> rows = {
      {"a bad line in the serial number list", {"--json", "--yes", "--serial-from", badList}, kExitUsage, nullptr,
       "talvexupdate-cli: --serial-from " + badList + " line 2: the serial number takes 8 to 12 characters, not 5\n"},
      {"disclaimer declined without a terminal", {"--json"}, kExitDeclined, "cancelled"},
      {"one --serial for several devices", {"--json", "--yes", "--serial", "ABCDEFGH"}, kExitUsage, nullptr,
       "talvexupdate-cli: --serial takes one device's number: with several --port give --serial-from LIST\n"},
      {"a port given twice", {"--json", "--yes", "--port", bench.sims[0]->PtyPath()}, kExitUsage, nullptr,
       "talvexupdate-cli: --port " + bench.sims[0]->PtyPath() + " is given twice\n"},
  };
  for (const StopRow& row : rows) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCli(bench.UpdateArgs(row.extra), out, err, false);
    EXPECT_EQ(status, row.status) << row.name << "\n" << err.str();
    if (row.outcome == nullptr) {
      EXPECT_EQ(out.str(), "") << row.name;
      EXPECT_EQ(err.str().find(row.message), 0u) << err.str();
      continue;
    }
    const auto objects = ObjectsByPort(out.str());
    EXPECT_EQ(objects.size(), 2u) << row.name;
    for (const auto& [port, object] : objects) {
      EXPECT_EQ(object["outcome"], row.outcome) << row.name;
      EXPECT_EQ(object["exit_status"], row.status) << row.name;
    }
  }
  for (const auto& sim : bench.sims) {
    sim->Stop();
    EXPECT_EQ(sim->Report()["handshakes"], 0);
  }
}

TEST(SeveralPorts, AFileThatFailsItsTestIsRefusedOnceBeforeAnyQuestion) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunCli({"update", "--port", "/nonexistent/a", "--port", "/nonexistent/b",
                             Sample("broken-checksum.hex"), "--yes"},
                            out, err, false);
  EXPECT_EQ(status, kExitRefused) << err.str();
  EXPECT_EQ(err.str().find("license agreement"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("The file failed its checksum test and cannot be sent to a device."), std::string::npos)
      << err.str();
  EXPECT_NE(LineOf(out.str(), "/nonexistent/a").find("refused: The file failed its checksum test"),
            std::string::npos)
      << out.str();
}

}  // namespace
