// How each worker reacts to the device's error answers, the operator's Cancel,
// missing segments and a pulled cable, as tables of runs against the simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "serial/send_frame.h"
#include "upload_expect.h"
#include "final_messages.h"
#include "upload_fixture.h"
#include "update/operation_end.h"

namespace e2e {
namespace {

const std::string kMissing = "Non-existant Segment Error";
std::string ErrorBox(const std::string& code) { return "Error updating block:\n\nError Code: " + code; }

using Hook = std::function<void(UploadForm&, int, const std::string&)>;

// Presses Cancel at the first progress text equal to `text`.
Hook CancelAt(std::string text) {
  return [text](UploadForm& form, int, const std::string& shown) {
    if (shown == text) form.PressCancel();
  };
}

// Presses Cancel at the first programming wait after `endOfBlockText` was shown.
Hook CancelInWaitAfter(std::string endOfBlockText) {
  auto seen = std::make_shared<bool>(false);
  return [endOfBlockText, seen](UploadForm& form, int, const std::string& shown) {
    if (shown == endOfBlockText) *seen = true;
    if (*seen && shown.rfind("Waiting for", 0) == 0) {
      *seen = false;
      form.PressCancel();
    }
  };
}

struct FaultCase {
  const char* name;
  std::vector<std::string> sim;
  Hook hook;
  bool completed;
  std::vector<std::string> boxes;  // every box, the final one included
  int endOfBlocks;                 // end-of-block frames the device received
  int restarts;
  uint32_t readTimeoutMs = 1000;  // shortened only where the device stays silent
};

class WorkerFaults : public UploadFixture {
 protected:
  void RunTable(UploadWorker worker, const std::vector<FaultCase>& cases, const std::function<void(const FaultCase&, const UploadRun&)>& more = {}) {
    for (const FaultCase& c : cases) {
      SCOPED_TRACE(c.name);
      form.onProgress = c.hook;
      const UploadRun run = Run(worker, c.sim, c.readTimeoutMs);
      EXPECT_EQ(run.Completed(), c.completed);
      EXPECT_EQ(run.boxes, c.boxes);
      EXPECT_EQ(run.report["frames"]["end_of_blocks"], c.endOfBlocks);
      EXPECT_EQ(run.report["restarts"], c.restarts);
      EXPECT_TRUE(run.workerCleared);
      EXPECT_EQ(run.calls.back(), "Refresh");  // the controls are given back in every case
      run.ExpectHonestProgress();  // repeated blocks and cancels included
      // The log's last lines: the final message and how the transfer ended.
      const std::string outcome = c.completed ? "completed" : run.counters.disconnected ? "connection lost" : "terminated";
      const std::string ending = OneLine(c.boxes.back()) + "\r\nOutcome: " + outcome + "\r\n";
      ASSERT_GE(run.log.size(), ending.size());
      EXPECT_EQ(run.log.substr(run.log.size() - ending.size()), ending);
      if (more) more(c, run);
    }
  }
};

std::string DeviceFile(bool withFF = true) {
  HexImage image("QRa");
  image.Data(0xFE, 0x0000, 0x0400);
  if (withFF) image.Data(0xFF, 0, 0x10000, 128);
  return image.End().Text();
}

TEST_F(WorkerFaults, DeviceFirmwareWithoutVerification) {
  Load(DeviceFile());
  SetVersions("4L0", "4L1");
  RunTable(&SendDeviceFirmware,
           {
               {"F6 after block 3", {"--fail-block", "3:F6"}, {}, true, {ErrorBox("F6(Erase Error)"), kCompleted}, 9, 1},
               {"F7 after block 3", {"--fail-block", "3:F7"}, {}, true, {ErrorBox("F7(Programming Error)"), kCompleted}, 9, 1},
               {"F8 after block 3", {"--fail-block", "3:F8"}, {}, true, {ErrorBox("F8(Block Checking Error)"), kCompleted}, 9, 1},
               {"a stray byte in every wait", {"--noise"}, {}, true, {kCompleted}, 8, 1},
               {"silence in the wait of block 1", {"--fail-block", "1:none"}, {}, true, {kCompleted}, 8, 1, 150},
               {"0x1C in block 2", {"--end-with-1c-at", "2000"}, {}, false, {kTerminated}, 1, 0},
               {"Cancel during block 2",
                {},
                CancelAt("Sending OVHex File : Block 2/8,  Page 10/64,  Record 1/16,  Try:1"),
                false,
                {kTerminated},
                1,
                0},
               {"Cancel in the wait of block 6", {}, CancelInWaitAfter("Sending End of Block: Block 6, Try:1"), false,
                {kTerminated}, 6, 0},
               {"hang-up during frames", {"--hangup-after", "100"}, {}, false, {kLost, kTerminated}, 0, 0},
               {"hang-up during the wait of block 1", {"--hangup-after", "1026"}, {}, false, {kLost, kTerminated}, 1, 0},
               {"hang-up during the wait of the last block", {"--hangup-after", "8208"}, {}, false,
                {kLost, kTerminated}, 8, 0},
           },
           [](const FaultCase& c, const UploadRun& run) {
             const std::string name = c.name;
             if (name.rfind("F", 0) == 0) {
               const auto blocks = run.report["blocks"];
               // The failed block goes again from its block ID frame, under the same number.
               EXPECT_EQ(blocks[3]["segment"], blocks[2]["segment"]);
               EXPECT_EQ(blocks[3]["block"], blocks[2]["block"]);
               EXPECT_NE(run.log.find("Block Error\r\nBlock Error -- " + name.substr(0, 2)), std::string::npos);
               EXPECT_EQ(run.counters.blocksRepeated, 1u);
               EXPECT_EQ(run.counters.errors.size(), 1u);
             }
             if (name.rfind("hang-up", 0) == 0) {
               EXPECT_TRUE(run.counters.disconnected);
               EXPECT_EQ(run.writes.back().size() == 5 && run.writes.back()[3] == 0x05, false);  // no restart frame
             }
             if (name == "hang-up during the wait of block 1") { EXPECT_EQ(run.counters.blocksProgrammed, 0u); }
             if (name == "a stray byte in every wait") { EXPECT_EQ(run.log.find("Block Error"), std::string::npos); }
           });
}

TEST_F(WorkerFaults, DeviceFirmwareWithAMissingSegmentFFEndsAfterItsBlockID) {
  Load(DeviceFile(false));
  SetVersions("4L0", "4L1");
  RunTable(&SendDeviceFirmware, {{"no segment FF", {}, {}, false, {kMissing, kTerminated}, 4, 0}},
           [](const FaultCase&, const UploadRun& run) {
             EXPECT_EQ(run.writes.back(), Bytes({0x02, 0x00, 0x00, 0x04, 0x00, 0xFF, 0xFB}));
             EXPECT_EQ(run.report["frames"]["records"], 4096);
           });
}

// File and device versions decide; the verification pass goes over the same frames again.
TEST_F(WorkerFaults, VerificationRunsForVersions4L1AndLaterOnBothSides) {
  Load(DeviceFile());
  struct Versions {
    const char* file;
    const char* device;
    bool verifies;
  };
  for (const Versions& v : {Versions{"4L0", "4L1", false}, Versions{"4L1", "4L1", true}, Versions{"4M0", "3Z9", false},
                            Versions{"4L2", "?", true}}) {
    SCOPED_TRACE(std::string(v.file) + " " + v.device);
    SetVersions(v.file, v.device);
    std::memcpy(doc.m_DeviceInfo, "\xFFOLD-BLOCK-----", 16);
    const UploadRun run = Run(&SendDeviceFirmware, {"--restart-chatter", "10"});
    EXPECT_TRUE(run.Completed());
    run.ExpectHonestProgress();
    EXPECT_EQ(run.boxes, std::vector<std::string>{kCompleted});
    EXPECT_EQ(run.counters.verificationRun, v.verifies);
    EXPECT_EQ(run.counters.verificationCompleted, v.verifies);
    EXPECT_EQ(run.report["verification_passes"], v.verifies ? 1 : 0);
    EXPECT_EQ(run.report["restarts"], v.verifies ? 2 : 1);
    EXPECT_EQ(run.report["verification_mismatches"], 0);
    const auto blocks = run.report["blocks"];
    ASSERT_EQ(blocks.size(), v.verifies ? 16u : 8u);
    EXPECT_EQ(blocks.back()["verification"], v.verifies);
    EXPECT_EQ(run.image.at(0xFF), MapSegment(doc.m_pMemMap.get(), 0xFF));
    if (v.verifies) {
      // The prelude's packet replaced the device block: the one just programmed.
      EXPECT_EQ(std::memcmp(doc.m_DeviceInfo, run.image.at(0xFE).data(), 16), 0);
      // Both passes share the bar: the send pass fills its first half, the verification the second.
      EXPECT_NEAR(At(run, "Verifying OVHex File : Block 8/8,  Page 64/64,  Record 16/16,  Try:1").pos, 8192, 4);
      EXPECT_NEAR(At(run, "Verifying End of Block: Block 1, Try:1").pos, 8192 * 9 / 16, 2);
      EXPECT_NEAR(At(run, "Sending End of Block: Block 8, Try:1").pos, 4096, 2);
      std::vector<int> restartWait;
      for (const auto& p : run.progress)
        if (p.text == "Need to verify, please wait for a moment") restartWait.push_back(p.pos);
      ASSERT_EQ(restartWait.size(), 10u);
      EXPECT_EQ(restartWait.front(), restartWait.back());
      EXPECT_NEAR(restartWait.front(), 4096, 2);
      EXPECT_EQ(run.writes.back(), kRestart);
    } else {
      EXPECT_EQ(doc.m_DeviceInfo[1], 'O');
    }
  }
}

TEST_F(WorkerFaults, AVerificationThatDoesNotCompleteIsATerminatedTransmission) {
  Load(DeviceFile());
  SetVersions("4L1", "4L1");
  RunTable(&SendDeviceFirmware,
           {
               {"Cancel during verification", {"--restart-chatter", "10"},
                CancelAt("Verifying OVHex File : Block 2 ID,  Try:1"), false, {kTerminated}, 9, 1},
               {"0x1C during verification", {"--restart-chatter", "10", "--end-with-1c-at", "8500"}, {}, false,
                {kTerminated}, 8, 1},
               {"hang-up during the restart wait", {"--hangup-after", "8209"}, {}, false, {kLost, kTerminated}, 8, 1},
               {"hang-up during the prelude", {"--restart-chatter", "10", "--hangup-at-request", "1"}, {}, false,
                {kLost, kTerminated}, 8, 1},
           },
           [](const FaultCase&, const UploadRun& run) {
             EXPECT_TRUE(run.counters.verificationRun);
             EXPECT_FALSE(run.counters.verificationCompleted);
           });
}

TEST_F(WorkerFaults, ConsoleFirmware) {
  Load(HexImage("J1 ").Data(0xFF, 0, 0x10000, 128).End().Text());
  RunTable(&SendConsoleFirmware,
           {
               {"F6 after block 2", {"--fail-block", "2:F6"}, {}, true,
                {ErrorBox("F6(Erase Error)"), "Transmission completed!  The Talvex Unit  should now restart automatically."},
                5, 1},
               {"Cancel during block 3", {}, CancelAt("Sending OVHex File : Block 3/4,  Page 1/64,  Record 2/16,  Try:1"),
                false, {kConsoleTerminated}, 2, 0},
               {"every frame answered 0xF5 once", {"--nak-every", "1"}, {}, true,
                {"Transmission completed!  The Talvex Unit  should now restart automatically."}, 4, 1},
               {"F7 after block 2", {"--fail-block", "2:F7"}, {}, true,
                {ErrorBox("F7(Programming Error)"), kConsoleCompleted}, 5, 1},
               {"F8 after block 2", {"--fail-block", "2:F8"}, {}, true,
                {ErrorBox("F8(Block Checking Error)"), kConsoleCompleted}, 5, 1},
               {"a stray byte in every wait", {"--noise"}, {}, true, {kConsoleCompleted}, 4, 1},
               {"silence in the wait of block 1", {"--fail-block", "1:none"}, {}, true, {kConsoleCompleted}, 4, 1, 150},
               {"0x1C in block 2", {"--end-with-1c-at", "2000"}, {}, false, {kConsoleTerminated}, 1, 0},
               {"Cancel in the wait of block 3", {}, CancelInWaitAfter("Sending End of Block: Block 3, Try:1"), false,
                {kConsoleTerminated}, 3, 0},
               {"hang-up during frames", {"--hangup-after", "100"}, {}, false, {kLost, kConsoleTerminated}, 0, 0},
               {"hang-up during the wait of the last block", {"--hangup-after", "4104"}, {}, false,
                {kLost, kConsoleTerminated}, 4, 0},
           },
           [](const FaultCase& c, const UploadRun& run) {
             if (std::string(c.name) == "every frame answered 0xF5 once") {
               EXPECT_EQ(run.counters.framesSent, 4u * 1026 + 1);
               EXPECT_EQ(run.counters.framesResent, 4u * 1026);
               EXPECT_EQ(run.progress[1].text, "Sending OVHex File : Block 1 ID,  Try:2");
             }
             if (std::string(c.name).rfind("hang-up", 0) == 0) {
               EXPECT_TRUE(run.counters.disconnected);
               EXPECT_EQ(run.counters.blocksProgrammed, std::string(c.name) == "hang-up during frames" ? 0u : 3u);
             }
             if (std::string(c.name) == "F6 after block 2") {
               // Block 2 again, under its own number; the bar holds where it was until the block passes it.
               std::vector<int> ids;
               for (const auto& p : run.progress)
                 if (p.text == "Sending OVHex File : Block 2 ID,  Try:1") ids.push_back(p.pos);
               ASSERT_EQ(ids.size(), 2u);
               EXPECT_LT(ids[0], ids[1]);
               EXPECT_EQ(ids[1], At(run, "Sending End of Block: Block 2, Try:1").pos) << "held at the first sending's end";
             }
           });
  Load(HexImage("J1 ").Data(0xFE, 0, 0x100).End().Text());
  RunTable(&SendConsoleFirmware, {{"no segment FF", {}, {}, false, {kMissing, kConsoleTerminated}, 0, 0}});
}

std::vector<std::pair<int, int>> Blocks(const UploadRun& run) {
  std::vector<std::pair<int, int>> blocks;
  for (const auto& b : run.report["blocks"]) blocks.emplace_back(b["segment"].get<int>(), b["block"].get<int>());
  return blocks;
}

TEST_F(WorkerFaults, LowSegmentsF7SendsTheWholeSegmentAgain) {
  Load(HexImage("VWT").Data(0, 0, 0x10000, 128).Data(1, 0, 0x10000, 128).End().Text());
  RunTable(&SendLowSegmentsFirmware,
           {
               {"F7 on the third block of segment 1", {"--fail-block", "7:F7"}, {}, true,
                {ErrorBox("F7(Programming Error)"), kCompleted}, 11, 1},
               {"F7 on the third block of segment 0", {"--fail-block", "3:F7"}, {}, true,
                {ErrorBox("F7(Programming Error)"), kCompleted}, 11, 1},
               {"F6 repeats the block alone", {"--fail-block", "3:F6"}, {}, true,
                {ErrorBox("F6(Erase Error)"), kCompleted}, 9, 1},
           },
           [this](const FaultCase& c, const UploadRun& run) {
             EXPECT_EQ(run.image.at(1), MapSegment(doc.m_pMemMap.get(), 1));
             const std::string name = c.name;
             using B = std::vector<std::pair<int, int>>;
             if (name == "F7 on the third block of segment 1") {
               EXPECT_EQ(Blocks(run), (B{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}));
             }
             if (name == "F7 on the third block of segment 0") {
               EXPECT_EQ(Blocks(run), (B{{0, 0}, {0, 1}, {0, 2}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}));
             }
             if (name == "F6 repeats the block alone") {
               EXPECT_EQ(Blocks(run), (B{{0, 0}, {0, 1}, {0, 2}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}));
             }
           });
}

TEST_F(WorkerFaults, LowSegmentsSkipsAMissingSegmentWithOneBox) {
  Load(HexImage("VWT").Data(0, 0, 0x10000, 128).Data(2, 0, 0x4000, 128).End().Text());
  RunTable(&SendLowSegmentsFirmware, {{"segments 0 and 2", {}, {}, true, {kMissing, kCompleted}, 5, 1}},
           [](const FaultCase&, const UploadRun& run) {
             // Segment 1's block ID frame, then segment 2's with block number 9.
             const Bytes seg1 = {0x02, 0x00, 0x00, 0x04, 0x00, 0x01, 0xF9};
             const auto at = std::find(run.writes.begin(), run.writes.end(), seg1);
             ASSERT_NE(at, run.writes.end());
             EXPECT_EQ(*(at + 1), Bytes({0x02, 0x00, 0x00, 0x04, 0x00, 0x02, 0xF8}));
             // Nine blocks on the bar, of which segment 1's four are skipped ahead.
             EXPECT_NEAR(At(run, "Sending OVHex File : Block 9 ID,  Try:1").pos, run.range * 8 / 9, 2);
             EXPECT_NEAR(At(run, "Sending OVHex File : Block 5 ID,  Try:1").pos, run.range * 4 / 9, 2);
           });
}

TEST_F(WorkerFaults, LowSegmentsEndAfterTheBlockThatHoldsTheTopRecordsLastByte) {
  // The top record starts in block 0 at 0x3FF8 and ends in block 1 at 0x4007.
  Load(HexImage("VWT").Data(0, 0, 0x3FF0, 128).Data(0, 0x3FF8, 0x4008, 16).End().Text());
  const UploadRun run = Run(&SendLowSegmentsFirmware, {});
  EXPECT_TRUE(run.Completed());
  EXPECT_EQ(run.report["frames"]["end_of_blocks"], 2);
  EXPECT_EQ(run.image.at(0), MapSegment(doc.m_pMemMap.get(), 0));
  EXPECT_EQ(run.image.at(0)[0x4007], HexImage::Pattern(0, 0x4007));
  // The range and the totals stay those of the top offset: R = 1024, two blocks shown.
  EXPECT_EQ(run.progress[1].text, "Sending OVHex File : Block 1/2,  Page 1/64,  Record 1/16,  Try:1");
}

TEST_F(WorkerFaults, LowSegmentsEdges) {
  Load(HexImage("VWT").Data(0, 0, 0x4000, 128).End().Text());
  RunTable(&SendLowSegmentsFirmware,
           {
               {"silence in the top block's wait", {"--fail-block", "1:none"}, {}, true, {kCompleted}, 1, 1, 150},
               {"hang-up in the top block's wait", {"--hangup-after", "1026"}, {}, false, {kLost, kTerminated}, 1, 0},
           });
  // A top segment above the pass's last: segments 1 to 7 are missing, 8 is never reached.
  Load(HexImage("VWT").Data(0, 0, 0x4000, 128).Data(8, 0, 0x100).End().Text());
  std::vector<std::string> boxes(7, kMissing);
  boxes.push_back(kTerminated);
  RunTable(&SendLowSegmentsFirmware, {{"top segment 8", {}, {}, false, boxes, 4, 0}});
}

TEST_F(WorkerFaults, TwoPhaseWorkers) {
  Load(HexImage("ZZZ").Data(0, 0, 0x4000, 128).End().Data(0xFF, 0, 0x10000, 128).End().Text());
  RunTable(&SendLowSegmentsAndDeviceFirmware,
           {
               {"Cancel during phase 2", {"--restart-chatter", "5"},
                CancelAt("Sending OVHex File : Block 3 ID,  Try:1"), false, {kTerminated}, 2, 1},
               {"0x1C in phase 1", {"--end-with-1c-at", "10"}, {}, false, {kTerminated}, 0, 0},
               {"hang-up between the phases", {"--hangup-after", "1027"}, {}, false, {kLost, kTerminated}, 1, 1},
           });
  Load(HexImage("VJV").Data(0xFF, 0, 0x10000, 128).End().Data(0xFE, 0, 0x100).End().Text());
  RunTable(&SendConsoleAndDeviceFirmware,
           {{"second image without segment FF", {"--restart-chatter", "5"}, {}, false, {kMissing, kTerminated}, 8, 1}});
}

}  // namespace
}  // namespace e2e
