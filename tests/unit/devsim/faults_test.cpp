/*
 * Sets the simulator's fault switches in config.faults, together with restartChatter, outputLimit
 * and onlyBaud, then checks the answers, the device stats or the JSON report from buildReport.
 * Each switch must be set before the first device() call, because the fixture builds the Device
 * from config only then. Most switches count frames, blocks or requests from the start of the run,
 * so each test sends exactly the frames that lead up to the counted one.
 */
#include "device_fixture.h"
#include "report.h"

namespace devsim_test {
namespace {

TEST_F(DeviceTest, FailBlockAnswersItsCodeOnceAndDropsTheBlock) {
  // Keys count finished blocks from 1: the first block still gets F4 and the second gets F6.
  config.faults.failBlocks[2] = 0xF6;
  exchange(segmentBlockId(0xFF));
  exchange(recordFrame(0x00, 0x00, 0));
  EXPECT_EQ(endBlock(), (Bytes{0xFA, 0xF4}));
  exchange(segmentBlockId(0xFF));
  exchange(recordFrame(0x40, 0x00, 0x4000));
  EXPECT_EQ(endBlock(), (Bytes{0xFA, 0xF6}));
  // The failed block is dropped; in segment form, AH 0x40 puts the record at offset 0x4000, so the
  // byte there stays zero.
  EXPECT_EQ(device().image().segment(0xFF)[0x4001], 0x00);
  // The tool sends the block again, and now it is programmed.
  exchange(segmentBlockId(0xFF));
  exchange(recordFrame(0x40, 0x00, 0x4000));
  // The third block has no key, so the resend is programmed normally; the report keeps every block
  // in order, failed ones included.
  EXPECT_EQ(endBlock(), (Bytes{0xFA, 0xF4}));
  EXPECT_EQ(device().image().segment(0xFF)[0x4001], patternByte(0x4001));
  const auto blocks = devsim::buildReport(device())["blocks"];
  EXPECT_EQ(blocks[1]["result"], "F6");
  EXPECT_EQ(blocks[2]["result"], "F4");
}

TEST_F(DeviceTest, FailBlockWithoutAnswerLeavesTheToolWaiting) {
  // nullopt sends only the acknowledgement; no result comes even 10 s later, and the report shows
  // "none".
  config.faults.failBlocks[1] = std::nullopt;
  exchange(segmentBlockId(0xFF));
  exchange(recordFrame(0x00, 0x00, 0));
  EXPECT_EQ(endBlock(), Bytes{0xFA});
  wait(10s);
  EXPECT_EQ(due(), Bytes{});
  EXPECT_EQ(devsim::buildReport(device())["blocks"][0]["result"], "none");
}

TEST_F(DeviceTest, NakEveryNthFrameIsNotTaken) {
  // Every second frame is refused with F5 and not taken: the record (frame 2) and the end of block
  // (frame 4), leaving one record and no finished block.
  config.faults.nakEvery = 2;
  EXPECT_EQ(exchange(segmentBlockId(0xFF)), Bytes{0xFA});
  EXPECT_EQ(exchange(recordFrame(0x00, 0x00, 0)), Bytes{0xF5});
  EXPECT_EQ(exchange(recordFrame(0x00, 0x00, 0)), Bytes{0xFA});
  EXPECT_EQ(exchange(kEndOfBlock), Bytes{0xF5});
  EXPECT_EQ(device().stats().records, 1u);
  EXPECT_EQ(device().stats().endOfBlocks, 0u);
}

TEST_F(DeviceTest, NakEveryFrameStillTakesTheResendThatFollows) {
  // With every frame refused, the resend right after a refusal is still taken, so each frame goes
  // through on its second try.
  config.faults.nakEvery = 1;
  EXPECT_EQ(exchange(segmentBlockId(0xFF)), Bytes{0xF5});
  EXPECT_EQ(exchange(segmentBlockId(0xFF)), Bytes{0xFA});
  EXPECT_EQ(exchange(recordFrame(0x00, 0x00, 0)), Bytes{0xF5});
  EXPECT_EQ(exchange(recordFrame(0x00, 0x00, 0)), Bytes{0xFA});
  EXPECT_EQ(device().stats().records, 1u);
  EXPECT_EQ(device().stats().nakResendsTaken, 2u);
}

TEST_F(DeviceTest, RestartChatterFollowsEveryRestartFrame) {
  // The zero bytes come after every restart frame, not only the first.
  config.restartChatter = 5;
  EXPECT_EQ(exchange(kRestart), Bytes(5, 0x00));
  EXPECT_EQ(exchange(kRestart), Bytes(5, 0x00));
}

TEST_F(DeviceTest, AnswersBeyondTheQueueLimitAreDroppedAndCounted) {
  // A tool that never reads: the queue stops at its limit.
  config.outputLimit = 4;
  config.restartChatter = 3;
  // Both restarts are received without reading in between, so six bytes are queued against a limit
  // of four; the two extra are dropped.
  device().receive(kRestart, now, line);
  device().receive(kRestart, now, line);
  EXPECT_EQ(due(), Bytes(4, 0x00));
  EXPECT_EQ(devsim::buildReport(device())["bytes_dropped"], 2);
}

TEST_F(DeviceTest, HangupAtRequestClosesTheLineInsteadOfAnswering) {
  config.faults.hangupAtRequest = 2;
  // The first request gets the full 27-byte packet; the second is the hangup point and gets
  // nothing.
  EXPECT_EQ(exchange({0x1C}).size(), 27u);
  EXPECT_FALSE(device().hangupRequested());
  EXPECT_EQ(exchange({0x1C}), Bytes{});
  EXPECT_TRUE(device().hangupRequested());
}

TEST_F(DeviceTest, StrayBeforeAnswerPrecedesOnlyTheFirstAnswers) {
  config.kind = devsim::DeviceKind::System64k;
  config.faults.strayBeforeAnswer = 1;
  // Only the first answer is preceded by the stray 0x55.
  EXPECT_EQ(exchange({0x1C}), (Bytes{0x55, 0x1C}));
  EXPECT_EQ(exchange({0x1C}), Bytes{0x1C});
}

TEST_F(DeviceTest, BlocksReportTheirPassAndWhetherTheyWereVerified) {
  auto oneBlock = [this] {
    exchange(segmentBlockId(0xFF));
    exchange(recordFrame(0x00, 0x00, 0));
    endBlock();
  };
  oneBlock();
  // A restart, then a request and 0xFA, start a second pass, and blocks sent after it are marked
  // as verification.
  exchange(kRestart);
  exchange({0x1C});
  exchange({0xFA});
  oneBlock();
  const auto blocks = devsim::buildReport(device())["blocks"];
  EXPECT_EQ(blocks[0]["pass"], 1);
  EXPECT_EQ(blocks[0]["verification"], false);
  EXPECT_EQ(blocks[1]["pass"], 2);
  EXPECT_EQ(blocks[1]["verification"], true);
}

TEST_F(DeviceTest, SilentAfterNFramesAnswersNothingMore) {
  config.faults.silentAfter = 2;
  EXPECT_EQ(exchange(segmentBlockId(0xFF)), Bytes{0xFA});
  EXPECT_EQ(exchange(recordFrame(0x00, 0x00, 0)), Bytes{0xFA});
  // The first two frames are answered; from the third on, nothing is answered, not even a request
  // or output due later.
  EXPECT_EQ(exchange(recordFrame(0x00, 0x10, 0)), Bytes{});
  EXPECT_EQ(exchange({0x1C}), Bytes{});
  wait(1s);
  EXPECT_EQ(due(), Bytes{});
}

TEST_F(DeviceTest, EndWith1cAnswersTheNthFrameWithTheRequestByte) {
  config.faults.endWith1cAt = 2;
  exchange(segmentBlockId(0xFF));
  // The second frame is the record; it gets 0x1C in place of its answer and is not stored.
  EXPECT_EQ(exchange(recordFrame(0x00, 0x00, 0)), Bytes{0x1C});
  EXPECT_EQ(device().stats().records, 0u);
}

TEST_F(DeviceTest, EndWith1cCountsUnformattedLines) {
  config.faults.endWith1cAt = 1;
  // A text line counts as a frame too.
  EXPECT_EQ(exchange(bytesOf(":00000001FF\n")), Bytes{0x1C});
}

TEST_F(DeviceTest, HangupAfterNFramesAnswersThemFirst) {
  config.faults.hangupAfter = 2;
  exchange(segmentBlockId(0xFF));
  EXPECT_FALSE(device().hangupRequested());
  // Unlike silentAfter, the Nth frame is still answered before the hangup is flagged.
  EXPECT_EQ(exchange(recordFrame(0x00, 0x00, 0)), Bytes{0xFA});
  EXPECT_TRUE(device().hangupRequested());
  EXPECT_EQ(exchange(recordFrame(0x00, 0x10, 0)), Bytes{});
}

TEST_F(DeviceTest, NoiseFallsOnlyIntoWaitsTheToolIgnores) {
  config.faults.noise = true;
  EXPECT_EQ(exchange(segmentBlockId(0xFF)), Bytes{0xFA});
  EXPECT_EQ(exchange(recordFrame(0x00, 0x00, 0)), Bytes{0xFA});
  // Noise appears only between the acknowledgement and the result, and after the unanswered
  // restart.
  EXPECT_EQ(endBlock(), (Bytes{0xFA, 0x55, 0xF4}));
  EXPECT_EQ(exchange(kRestart), Bytes{});
  wait(config.programDelay);
  EXPECT_EQ(due(), (Bytes{0x55, 0xAA, 0x55}));
}

TEST_F(DeviceTest, OnlyBaudIgnoresTheLineAtAnyOtherRate) {
  config.onlyBaud = 9600;
  line.baud = 38400;
  EXPECT_EQ(exchange({0x1C}), Bytes{});
  line.baud = 9600;
  EXPECT_EQ(exchange({0x1C}).front(), 0xC4);
  const auto report = devsim::buildReport(device());
  // The one request byte at the wrong rate is counted as ignored, and each line setting used is
  // listed in the order it was seen.
  EXPECT_EQ(report["bytes_ignored"]["wrong_baud"], 1);
  ASSERT_EQ(report["line_settings"].size(), 2u);
  EXPECT_EQ(report["line_settings"][0]["baud"], 38400);
  EXPECT_EQ(report["line_settings"][1]["baud"], 9600);
}

TEST_F(DeviceTest, ReportListsTheExchangesCompactlyInOrder) {
  exchange({0x1C});
  exchange({0xFE});
  exchange({0xFA});
  exchange(segmentBlockId(0xFE));
  sendRecords(0, false);
  Bytes bad = kEndOfBlock;
  bad[4] = 0xFE;
  // Setting the last byte to 0xFE breaks the checksum of the end-of-block frame.
  exchange(bad);
  endBlock();
  exchange(kRestart);

  const auto report = devsim::buildReport(device());
  // The 1024 record acknowledgements appear as a single line with a count.
  const std::vector<std::string> expected = {
      "handshake 1C -> C4 packet 27 bytes",
      "FE -> packet again 26 bytes",
      "decision FA",
      "block id segment FE -> FA",
      "record -> FA x1024",
      "invalid frame (checksum) 00 00 00 01 FE -> FE",
      "end of block -> FA F4",
      "restart",
  };
  EXPECT_EQ(report["exchanges"].get<std::vector<std::string>>(), expected);
  // 1 block ID + 1024 records + the bad frame + end of block + restart = 1028 frames; the
  // handshake bytes are not counted.
  EXPECT_EQ(report["frames"]["received"], 1028);
  EXPECT_EQ(report["frames"]["valid"], 1027);
  EXPECT_EQ(report["frames"]["invalid"], 1);
  EXPECT_EQ(report["handshakes"], 1);
  EXPECT_EQ(report["restarts"], 1);
  EXPECT_EQ(report["verification_passes"], 0);
  EXPECT_EQ(report["image_segments"], nlohmann::json::array({"FE"}));
  EXPECT_EQ(report["device"]["lead"], "C4");
  EXPECT_EQ(report["line_settings"][0],
            (nlohmann::json{{"baud", 9600}, {"data_bits", 8}, {"parity", "N"}, {"stop_bits", 1}}));
}

}  // namespace
}  // namespace devsim_test
