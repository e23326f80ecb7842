// Each worker's complete transfer against the simulator: the device's image is
// the map that was sent, and every frame on the wire is the expected one.
#include <gtest/gtest.h>

#include "upload_expect.h"
#include "upload_fixture.h"

#include <future>

namespace e2e {
namespace {

// Tests compare these box texts exactly, so each must match its worker character for character;
// the console worker's text has two spaces after "Unit".
const std::string kCompleted = "Transmission completed!  The Talvex Unit should now restart automatically.";
const std::string kConsoleCompleted = "Transmission completed!  The Talvex Unit  should now restart automatically.";

using Frames = std::vector<Bytes>;


// Device file: a sparse segment 0xFE and a full 0xFF.
std::string DeviceFile() {
  // Segment 0xFE is sparse, but each segment still goes out as four 16 KiB blocks of 64 pages by
  // 16 records, so the device test counts eight blocks.
  return HexImage("QRa").Data(0xFE, 0x0000, 0x0400).Data(0xFE, 0x8000, 0x8100).Data(0xFF, 0, 0x10000).End().Text();
}

class CompleteTransfer : public UploadFixture {
 protected:
  // A clean run: exactly one message box, the final one. The simulator saw no invalid frame and
  // the port was purged once. The form got the end-of-transfer calls in this order, with no
  // resend, no error and an honest bar.
  void ExpectClean(const UploadRun& run, const std::string& finalBox) {
    EXPECT_TRUE(run.Completed());
    EXPECT_TRUE(run.workerCleared);
    ASSERT_FALSE(run.boxes.empty());
    EXPECT_EQ(run.boxes.back(), finalBox);
    EXPECT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.report["frames"]["invalid"], 0);
    EXPECT_EQ(run.purges, 1);
    // EnableCheckDevice is absent because UploadForm keeps only its state, not a call.
    EXPECT_EQ(run.calls, (std::vector<std::string>{"EndProgress", "EnableUpdateButtons 1", "EnableFileButtons 1",
                                                   "EnableActivatePort 1", "EnableLoadHex 1", "Refresh"}));
    EXPECT_EQ(run.counters.framesResent, 0u);
    EXPECT_TRUE(run.counters.errors.empty());
    run.ExpectHonestProgress();
  }
};

TEST_F(CompleteTransfer, DeviceFirmwareSendsBothSegmentsAndRestarts) {
  doc.m_DeviceInfo[0] = 'S';  // the device's serial number block goes into segment 0xFE
  Load(DeviceFile());
  SetVersions("4L0", "4L1");
  // No simulator arguments; the default read time-out applies, and RangeOf falls through to 8192
  // for this worker.
  const UploadRun run = Run(&SendDeviceFirmware, {});

  ExpectClean(run, kCompleted);
  Frames expected = ExpectedSegments(*doc.m_pMemMap, 0xFE, 0xFF);
  expected.push_back(kRestart);
  EXPECT_EQ(run.writes, expected);
  EXPECT_EQ(run.image.at(0xFE), MapSegment(doc.m_pMemMap.get(), 0xFE));
  EXPECT_EQ(run.image.at(0xFE)[0], 'S');
  EXPECT_EQ(run.image.at(0xFF), MapSegment(doc.m_pMemMap.get(), 0xFF));
  EXPECT_EQ(run.counters.blocksProgrammed, 8u);
  // Each block is its ID frame, 1024 record frames and an end frame (1026); eight blocks plus the
  // one restart frame give 8209.
  EXPECT_EQ(run.counters.framesSent, 8u * 1026 + 1);
  EXPECT_FALSE(run.counters.verificationRun);
  EXPECT_EQ(run.report["restarts"], 1);
  // Positions and texts of the first block, its end and its wait: each block
  // fills an eighth of the bar, and the wait holds it at the block's end.
  EXPECT_EQ(run.progress[0].text, "Sending OVHex File : Block 1 ID,  Try:1");
  // Per block the form sees the ID at index 0, records at 1 to 1024, the end at 1025 and the wait
  // at 1026.
  EXPECT_EQ(run.progress[0].pos, 1);
  EXPECT_EQ(run.progress[1].text, "Sending OVHex File : Block 1/8,  Page 1/64,  Record 1/16,  Try:1");
  EXPECT_EQ(run.progress[1024].text, "Sending OVHex File : Block 1/8,  Page 64/64,  Record 16/16,  Try:1");
  EXPECT_EQ(run.progress[1025].text, "Sending End of Block: Block 1, Try:1");
  EXPECT_EQ(run.progress[1026].text, "Waiting for Talvex Unit to program block.  Timeout: 60 s");
  EXPECT_EQ(run.progress[1026].pos, run.progress[1025].pos);
  EXPECT_NEAR(run.progress[1026].pos, 8192 / 8, 2);
  // Block 8's end lands near the top of the 8192 range, within a few steps of rounding.
  EXPECT_NEAR(At(run, "Sending End of Block: Block 8, Try:1").pos, 8192, 4);
}

TEST_F(CompleteTransfer, ConsoleFirmwareSendsSegmentFFInRangeForm) {
  Load(HexImage("J1 ").Data(0xFF, 0x0000, 0x10000).End().Text());
  const UploadRun run = Run(&SendConsoleFirmware, {});

  // This run's range is 4096, so each of the four blocks takes a quarter of the bar.
  ExpectClean(run, kConsoleCompleted);
  Frames expected = ExpectedSegments(*doc.m_pMemMap, 0xFF, 0xFF, true);
  expected.push_back(kRestart);
  EXPECT_EQ(run.writes, expected);
  EXPECT_EQ(run.writes[1026], Bytes({0x02, 0x40, 0x00, 0x04, 0x7F, 0xFF, 0x3C}));
  EXPECT_EQ(run.image.at(0xFF), MapSegment(doc.m_pMemMap.get(), 0xFF));
  // The last block's wait holds the bar just short of full; the restart fills it.
  EXPECT_EQ(run.progress[run.progress.size() - 2].text, "Waiting for OV 2 to program block.  Timeout: 60 s");
  // The wait is the last report but one; the restart's report is the last and ExpectHonestProgress
  // requires it to equal the range.
  EXPECT_NEAR(run.progress[run.progress.size() - 2].pos, 4096, 4);
  // Each block shows 1027 reports (ID, 1024 records, end, wait); blocks 1 to 3 use indices 0 to
  // 3080, block 4's ID is 3081, and its first record is 3082.
  EXPECT_EQ(run.progress[3 * 1027 + 1].text, "Sending OVHex File : Block 4/4,  Page 1/64,  Record 1/16,  Try:1");
}

TEST_F(CompleteTransfer, LowSegmentsFirmwareEndsWithTheTopBlock) {
  // Top segment 1, top offset 0x7FF0: R = 6144; six blocks sent, and six shown.
  Load(HexImage("VWT").Data(0, 0, 0x10000, 64).Data(1, 0, 0x8000).End().Text());
  // Range is 1*4096 + 0x7FF0/16 + 1 = 6144; segment 0 gives four blocks and segment 1's first 32
  // KiB gives two.
  const UploadRun run = Run(&SendLowSegmentsFirmware, {});

  ExpectClean(run, kCompleted);
  Frames expected = ExpectedSegments(*doc.m_pMemMap, 0, 0);
  Append(expected, ExpectedBlock(*doc.m_pMemMap, 1, 0, false));
  Append(expected, ExpectedBlock(*doc.m_pMemMap, 1, 1, false));
  expected.push_back(kRestart);
  EXPECT_EQ(run.writes, expected);
  EXPECT_EQ(run.image.at(0), MapSegment(doc.m_pMemMap.get(), 0));
  EXPECT_EQ(run.image.at(1), MapSegment(doc.m_pMemMap.get(), 1));
  EXPECT_EQ(run.progress[1].text, "Sending OVHex File : Block 1/6,  Page 1/64,  Record 1/16,  Try:1");
  EXPECT_EQ(run.progress[run.progress.size() - 2].text, "Waiting for Talvex Unit to program block.  Timeout: 60 s");
  EXPECT_EQ(run.progress.back().pos, 6144);
  // Five of six blocks are done: 1 + 30710/6 = 1 + 5118 = 5119 by integer division.
  EXPECT_EQ(At(run, "Sending OVHex File : Block 6 ID,  Try:1").pos, 1 + 5 * 6142 / 6);
}

TEST_F(CompleteTransfer, ConsoleAndDeviceFirmwareSendsBothImagesWithARestartBetween) {
  Load(HexImage("VJV").Data(0xFF, 0, 0x10000, 128).End()
           .Data(0xFE, 0, 0x10000, 128).Data(0xFF, 0x4000, 0x4100).End().Text());
  // The range is 12288: four console blocks then eight device blocks, twelve in all.
  const UploadRun run = Run(&SendConsoleAndDeviceFirmware, {"--restart-chatter", "5"});

  ExpectClean(run, kCompleted);
  Frames expected = ExpectedSegments(*doc.m_pMemMap, 0xFF, 0xFF, true);
  expected.push_back(kRestart);
  Append(expected, ExpectedSegments(*doc.m_pMemMap2, 0xFE, 0xFF));
  expected.push_back(kRestart);
  EXPECT_EQ(run.writes, expected);
  EXPECT_EQ(run.image.at(0xFE), MapSegment(doc.m_pMemMap2.get(), 0xFE));
  EXPECT_EQ(run.image.at(0xFF), MapSegment(doc.m_pMemMap2.get(), 0xFF));
  EXPECT_EQ(run.progress[1].text, "Sending OVHex File : Block 1/12,  Page 1/64,  Record 1/16,  Try:1");
  // Phase 2 opens with segment 0xFE as block 5 at 4096.
  size_t phaseTwo = 0;
  while (phaseTwo < run.progress.size() && run.progress[phaseTwo].text != "Sending OVHex File : Block 5 ID,  Try:1")
    ++phaseTwo;
  ASSERT_LT(phaseTwo, run.progress.size());
  // Four of twelve blocks are behind it, a third of 12288.
  EXPECT_EQ(run.progress[phaseTwo].pos, 4096);
  EXPECT_EQ(run.progress[phaseTwo - 1].text, "Waiting for OV 2 to program block.  Timeout: 60 s");
  // The ID sits at phaseTwo, records follow at +1 to +1024, and block 5's end is at +1025.
  EXPECT_EQ(run.progress[phaseTwo + 1025].text, "Sending End of Block: Block 5, Try:1");
  // One restart ends each phase.
  EXPECT_EQ(run.report["restarts"], 2);
}

TEST_F(CompleteTransfer, LowSegmentsAndDeviceFirmwareWithoutSegmentFEInTheSecondImage) {
  Load(HexImage("ZZZ").Data(0, 0, 0x4000, 128).End().Data(0xFF, 0, 0x10000, 128).End().Text());
  // Phase 1's segment 0 holds 16 KiB, one block; phase 2's segment 0xFF adds four, within a range
  // of 24576.
  const UploadRun run = Run(&SendLowSegmentsAndDeviceFirmware, {"--restart-chatter", "5"});

  ExpectClean(run, kCompleted);
  Frames expected = ExpectedBlock(*doc.m_pMemMap, 0, 0, false);
  expected.push_back(kRestart);
  Append(expected, ExpectedSegments(*doc.m_pMemMap2, 0xFF, 0xFF));
  expected.push_back(kRestart);
  EXPECT_EQ(run.writes, expected);
  EXPECT_EQ(run.image.at(0xFF), MapSegment(doc.m_pMemMap2.get(), 0xFF));
  // One block in phase 1 and four in phase 2, numbered on without a gap: five of five.
  EXPECT_EQ(run.progress[1].text, "Sending OVHex File : Block 1/5,  Page 1/64,  Record 1/16,  Try:1");
  size_t phaseTwo = 0;
  while (phaseTwo < run.progress.size() && run.progress[phaseTwo].text != "Sending OVHex File : Block 2 ID,  Try:1")
    ++phaseTwo;
  ASSERT_LT(phaseTwo, run.progress.size());
  // One of five blocks is done: 1 + 24574/5 = 1 + 4914 = 4915.
  EXPECT_EQ(run.progress[phaseTwo].pos, 1 + 24574 / 5);
  EXPECT_EQ(run.progress[phaseTwo + 1].text, "Sending OVHex File : Block 2/5,  Page 1/64,  Record 1/16,  Try:1");
  EXPECT_NEAR(At(run, "Sending End of Block: Block 5, Try:1").pos, 24576, 8);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A worker clears m_pWorker only while it names its own thread: a slot that names
// another worker by then is left as it is.
TEST_F(CompleteTransfer, TheWorkerClearsOnlyASlotThatStillNamesIt) {
  // The worker runs without Run, so no TapPort is in the line.
  Load(HexImage("J1 ").Data(0xFF, 0, 0x100).End().Text());
  int other = 0;
  // The token only has to differ from the worker's own thread in the slot.
  auto* token = reinterpret_cast<platform::WorkerThread*>(&other);
  form.onProgress = [&](UploadForm&, int, const std::string& text) {
    // At block 4's ID, well into the transfer, the slot is taken over by the token.
    if (text == "Sending OVHex File : Block 4 ID,  Try:1") doc.m_pWorker = token;
  };
  DevsimProcess sim(TALVEX_DEVSIM, {});
  serial::OpenedPort opened = serial::OpenPort(OVLineSettings{}, sim.ptyPath());
  ASSERT_TRUE(opened.port);
  opened.port->SetTimeouts({1000, 5000});
  doc.m_hPort = std::move(opened.port);
  doc.m_pView = &form;
  form.BeginProgress(1, 4096, "Sending OVHex File...", 1);
  // The promise marks the worker's end, since m_pWorker is never cleared here and WaitForWorkerEnd
  // would wait on it for ever.
  std::promise<void> ended;
  ASSERT_NE(platform::StartWorkerThread([&] { SendConsoleFirmware(&doc); ended.set_value(); },
                                        platform::ThreadPriority::Normal, &doc.m_pWorker),
            nullptr);
  ended.get_future().wait();
  EXPECT_EQ(doc.m_pWorker.load(), token);
  EXPECT_EQ(doc.m_transfer.outcome, OVTransferCounters::Outcome::Completed);
  // Clears the token so the document is left naming no worker.
  doc.m_pWorker = nullptr;
}

}  // namespace
}  // namespace e2e
