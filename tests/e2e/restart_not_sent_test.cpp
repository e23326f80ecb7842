// A restart frame that does not go out whole after the last block was
// programmed: the firmware is in the device, so the transfer is completed, and
// the operator is told to power the unit off and on (box and log). A restart
// cut before phase 2 of a two-phase worker leaves phase 2 unsent: terminated.
#include <gtest/gtest.h>

#include "final_messages.h"
#include "update/operation_end.h"
#include "update/upload_session.h"
#include "upload_fixture.h"

namespace e2e {
namespace {

const std::string kRestartNotSent =
    "Transmission completed!  The restart command could not be sent: power off and on the Talvex Unit to start the new "
    "firmware.";

struct RestartCase {
  const char* name;
  UploadWorker worker;
  std::string file;
  const char* versions[2];  // file and device firmware
  int cutRestart;           // the restart frame that goes out in part
  bool completed;
  std::string box;              // the only box
  int restartsWritten;          // restart frames the tool wrote, the cut one included
  std::vector<int> segments;    // the segments of the blocks the device programmed, in order
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

std::vector<int> Repeat(int segment, int blocks) { return std::vector<int>(static_cast<size_t>(blocks), segment); }
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::string kDeviceFile = HexImage("QRa").Data(0xFE, 0, 0x400).Data(0xFF, 0, 0x10000, 128).End().Text();
const std::string kConsoleFile = HexImage("J1 ").Data(0xFF, 0, 0x10000, 128).End().Text();
const std::string kLowFile = HexImage("VWT").Data(0, 0, 0x8000, 128).End().Text();
const std::string kZzzFile =
    HexImage("ZZZ").Data(0, 0, 0x4000, 128).End().Data(0xFF, 0, 0x10000, 128).End().Text();
const std::string kVjvFile = HexImage("VJV").Data(0xFF, 0, 0x10000, 128).End().Data(0xFF, 0, 0x10000, 128).End().Text();

class RestartNotSent : public UploadFixture, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartNotSent, EndsAsTheDeviceWasLeft) {
  const RestartCase& c = GetParam();
  Load(c.file);
  SetVersions(c.versions[0], c.versions[1]);
  cutRestart = c.cutRestart;
  const UploadRun run = Run(c.worker, {"--restart-chatter", "10"});

  EXPECT_EQ(run.Completed(), c.completed);
  EXPECT_EQ(run.counters.restartNotSent, c.completed);
  EXPECT_EQ(run.boxes, std::vector<std::string>{c.box});
  int restarts = 0;
  for (const Bytes& w : run.writes) restarts += w == Bytes({0x00, 0x00, 0x00, 0x05, 0xFB});
  EXPECT_EQ(restarts, c.restartsWritten);
  EXPECT_EQ(run.writes.back(), Bytes({0x00, 0x00, 0x00, 0x05, 0xFB})) << "nothing after the cut restart frame";
  std::vector<int> segments;
  for (const auto& block : run.report["blocks"]) segments.push_back(block["segment"].get<int>());
  EXPECT_EQ(segments, c.segments);
  // The log ends with the final message and the outcome it stands for.
  const std::string ending =
      c.box + "\r\n" + kLogOutcomePrefix + (c.completed ? "completed" : "terminated") + "\r\n";
  EXPECT_TRUE(run.log.size() >= ending.size() && run.log.compare(run.log.size() - ending.size(), ending.size(), ending) == 0)
      << run.log;
  EXPECT_TRUE(run.workerCleared);
  EXPECT_EQ(run.calls.back(), "Refresh");
}

const std::vector<int> kDeviceBlocks = Join(Repeat(0xFE, 4), Repeat(0xFF, 4));

INSTANTIATE_TEST_SUITE_P(
    Workers, RestartNotSent,
    ::testing::Values(
        RestartCase{"Device", &SendDeviceFirmware, kDeviceFile, {"4L0", "4L1"}, 1, true, kRestartNotSent, 1, kDeviceBlocks},
        // Without its restart the device never asks to be verified.
        RestartCase{"DeviceBeforeVerification", &SendDeviceFirmware, kDeviceFile, {"4L1", "4L1"}, 1, true,
                    kRestartNotSent, 1, kDeviceBlocks},
        RestartCase{"DeviceAfterVerification", &SendDeviceFirmware, kDeviceFile, {"4L1", "4L1"}, 2, true,
                    kRestartNotSent, 2, Join(kDeviceBlocks, kDeviceBlocks)},
        RestartCase{"Console", &SendConsoleFirmware, kConsoleFile, {"?", "?"}, 1, true, kRestartNotSent, 1,
                    Repeat(0xFF, 4)},
        RestartCase{"LowSegments", &SendLowSegmentsFirmware, kLowFile, {"?", "?"}, 1, true, kRestartNotSent, 1,
                    Repeat(0, 2)},
        RestartCase{"LowSegmentsAndDevice", &SendLowSegmentsAndDeviceFirmware, kZzzFile, {"?", "?"}, 2, true,
                    kRestartNotSent, 2, Join(Repeat(0, 1), Repeat(0xFF, 4))},
        RestartCase{"ConsoleAndDevice", &SendConsoleAndDeviceFirmware, kVjvFile, {"?", "?"}, 2, true, kRestartNotSent,
                    2, Repeat(0xFF, 8)},
        RestartCase{"BetweenThePhases", &SendLowSegmentsAndDeviceFirmware, kZzzFile, {"?", "?"}, 1, false, kTerminated,
                    1, Repeat(0, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
