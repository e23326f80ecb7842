/*
 * Tests serial::SendFrame, which writes a frame, reads a one-byte answer and sends again until an
 * answer decides. It runs against a ScriptedPort whose reads answer from a script, a ScriptedHost
 * that answers and records message boxes, and a RecordingForm that records progress. Each try
 * reports progress as the try text followed by the try number. A silent device brings a Yes/No
 * prompt before every twentieth send, and Yes ends the run after one more send, with the form's
 * cancel flag set. Short writes, hang-ups, answers that arrive after a timeout, and the link's
 * unansweredSend flag are covered too.
 */
#include "serial/send_frame.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "serial_test_support.h"

namespace {

using platform::Answer;
using platform::Buttons;
using serialtest::RecordingForm;
using serialtest::ScriptedHost;
using serialtest::ScriptedPort;

// The whole frame must appear, byte for byte, as every write; its contents matter only for that
// comparison.
const std::vector<uint8_t> kRecordFrame = {0x10, 0x12, 0x30, 0x00, 0, 1, 2, 3, 4, 5, 6, 7, 8,
                                           9,    10,   11,   12,   13, 14, 15, 0x87};
const std::string kTryText = "Sending OVHex File : Block 3 Record 17,  Try:";
const std::string kPrompt =
    "Warning: The Talvex Unit is not responding.\nYou may wait to see if it recovers, or cancel the operation and "
    "try again.\n\nWould you like to cancel the transmission?";
const std::string kDisconnected =
    "The connection to the device was lost: the serial port reports that the device is no longer there.  \n\n"
    "Please check the cable and the adapter, then disable and activate the port again.";

// Byte answers one read with that byte, Silence makes the read time out, and Hangup reports error
// 5 with disconnected set.
ScriptedPort::Reply Byte(uint8_t b) { return {b, false}; }
ScriptedPort::Reply Silence() { return {std::nullopt, false}; }
ScriptedPort::Reply Hangup() { return {std::nullopt, true}; }

class SendFrameTest : public ::testing::Test {
 protected:
  // Sends kRecordFrame with kTryText at progress position pos, over a link built from this
  // fixture's port and form.
  bool Send(int pos = 52) {
    serial::LinkContext link{port, &form};
    return serial::SendFrame(static_cast<int>(kRecordFrame.size()), kRecordFrame.data(), kTryText, pos, link, true);
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : host.shown) texts.push_back(box.request.text);
    return texts;
  }

  ScriptedPort port;
  // The host is given the port so that each box records how many writes came before it.
  ScriptedHost host{&port};
  RecordingForm form;
};

// sends is both the number of writes and the number of progress entries expected.
struct AnswerCase {
  const char* name;
  std::vector<ScriptedPort::Reply> replies;
  bool result;
  size_t sends;
};
// Listed by name, not by the row's bytes.
void PrintTo(const AnswerCase& row, std::ostream* os) { *os << row.name; }

class SendFrameAnswers : public SendFrameTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SendFrameAnswers, SendsUntilTheAnswerDecides) {
  const AnswerCase& c = GetParam();
  port.replies.assign(c.replies.begin(), c.replies.end());

  EXPECT_EQ(Send(), c.result);

  ASSERT_EQ(port.writes.size(), c.sends);
  for (const auto& written : port.writes) EXPECT_EQ(written, kRecordFrame);
  ASSERT_EQ(form.progress.size(), c.sends);
  for (size_t i = 0; i < c.sends; ++i) {
    EXPECT_EQ(form.progress[i].pos, 52);
    // Try numbers count from 1, so the texts run kTryText plus "1", then plus "2", and so on.
    EXPECT_EQ(form.progress[i].text, kTryText + std::to_string(i + 1));
  }
  EXPECT_TRUE(host.shown.empty());
  EXPECT_FALSE(form.m_bCancel);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SendFrameAnswers,
    ::testing::Values(AnswerCase{"AckAtOnce", {Byte(0xFA)}, true, 1},
                      AnswerCase{"ProcessedAtOnce", {Byte(0xF4)}, true, 1},
                      AnswerCase{"NakThenAck", {Byte(0xF5), Byte(0xFA)}, true, 2},
                      AnswerCase{"SilenceAndNoiseThenAck", {Silence(), Byte(0x00), Byte(0xF8), Byte(0xF4)}, true, 4},
                      AnswerCase{"DeviceEndsExchange", {Byte(0x1C)}, false, 1},
                      AnswerCase{"NakThenDeviceEnds", {Byte(0xF5), Byte(0x1C)}, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendFrameTest, SilentDevicePromptsBeforeEveryTwentiethSendAndYesEndsAfterOneMore) {
  // No replies are scripted, so every read times out; only the answer to the second prompt ends
  // the run.
  host.answers = {Answer::No, Answer::Yes};

  EXPECT_FALSE(Send());

  ASSERT_EQ(host.shown.size(), 2u);
  for (const auto& box : host.shown) {
    EXPECT_EQ(box.request.text, kPrompt);
    EXPECT_EQ(box.request.buttons, Buttons::YesNo);
    EXPECT_EQ(box.request.icon, platform::Icon::Warning);
    EXPECT_EQ(box.request.caption, "TalvexUpdate");
  }
  // The counts 19 and 39 place the boxes just before the 20th and 40th sends. The 40th send and
  // its read still happen after Yes, which gives 40 writes and 40 reads.
  EXPECT_EQ(host.shown[0].writesBefore, 19u);
  EXPECT_EQ(host.shown[1].writesBefore, 39u);
  EXPECT_EQ(port.writes.size(), 40u);
  EXPECT_EQ(port.reads, 40);
  EXPECT_EQ(form.progress.back().text, kTryText + "40");
  // The flag is set after EndProgress, which would have cleared it.
  EXPECT_EQ(form.endProgressCalls, 1);
  EXPECT_FALSE(form.active);
  EXPECT_TRUE(form.m_bCancel);
}

TEST_F(SendFrameTest, YesStillSendsOnceMoreEvenIfTheDeviceThenAcknowledges) {
  // Nineteen silences followed by an acknowledgement for the 20th read: Yes at the prompt still
  // allows that last send, and the result stays false after it is acknowledged.
  for (int i = 0; i < 19; ++i) port.replies.push_back(Silence());
  port.replies.push_back(Byte(0xFA));
  host.answers = {Answer::Yes};

  EXPECT_FALSE(Send());

  EXPECT_EQ(port.writes.size(), 20u);
  EXPECT_TRUE(form.m_bCancel);
}

TEST_F(SendFrameTest, CancelDuringTheTryEndsFalseThoughTheDeviceAcknowledged) {
  port.replies = {Byte(0xFA)};
  // The form is scripted to cancel at its first progress update; the acknowledgement that follows
  // does not make the result true, and nothing is sent again.
  form.cancelAtProgressCall = 1;

  EXPECT_FALSE(Send());
  EXPECT_EQ(port.writes.size(), 1u);
}

TEST_F(SendFrameTest, ShortWriteWarnsWithCountAndCodeAndStillReadsTheAnswer) {
  // The write reports 15 of the frame's 21 bytes with ETIMEDOUT; this brings up a single Ok box,
  // but the answer is still read and accepted.
  port.writeResults = {{15, platform::SystemError(ETIMEDOUT), false}};
  port.replies = {Byte(0xFA)};

  EXPECT_TRUE(Send());

  // 1110 on Linux: the code is the system's own number of the failure.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                            "Warning: Serial port is not accepting transmission.  Bytes written: 15, Error code: " +
                            std::to_string(platform::SystemError(ETIMEDOUT))});
  EXPECT_EQ(host.shown[0].request.buttons, Buttons::Ok);
  EXPECT_EQ(port.writes.size(), 1u);
  EXPECT_EQ(port.reads, 1);
}

TEST_F(SendFrameTest, HangupOnReadEndsFalseWithOneMessage) {
  // The refusal causes one resend, and the hang-up on the second read ends the run with false and
  // a single disconnection box.
  port.replies = {Byte(0xF5), Hangup()};

  EXPECT_FALSE(Send());

  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kDisconnected});
  EXPECT_EQ(port.writes.size(), 2u);
}

TEST_F(SendFrameTest, HangupOnWriteEndsFalseWithOneMessageAndNoRead) {
  // A write that reports a disconnection ends the run before any read or progress update, so
  // progress is reported only after a successful write.
  port.writeResults = {{0, 5, true}};

  EXPECT_FALSE(Send());

  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kDisconnected});
  EXPECT_EQ(port.reads, 0);
  EXPECT_TRUE(form.progress.empty());
}

TEST_F(SendFrameTest, TryTextGrowsWithLargeTryCountsAndLongTexts) {
  // Every prompt is answered No: one before each 20th send, the 1000th included.
  for (int i = 0; i < 999; ++i) port.replies.push_back(Silence());
  // The acknowledgement is the 1000th reply, so the prompts come before sends 20, 40 and so on up
  // to 1000, which makes 50 boxes.
  port.replies.push_back(Byte(0xFA));
  // The progress text must hold all 300 characters plus the four-digit try number, with nothing
  // cut off.
  const std::string longText(300, 'x');
  serial::LinkContext link{port, &form};

  // A length of 5 sends only the first five bytes of kRecordFrame.
  EXPECT_TRUE(serial::SendFrame(5, kRecordFrame.data(), longText, 7, link, false));

  EXPECT_EQ(form.progress.back().text, longText + "1000");
  EXPECT_EQ(host.shown.size(), 50u);
}

TEST_F(SendFrameTest, WorksWithoutAForm) {
  port.replies = {Byte(0xF5), Byte(0xFA)};
  // With no form there is no progress or cancel flag, but resending still works.
  serial::LinkContext link{port, nullptr};

  EXPECT_TRUE(serial::SendFrame(static_cast<int>(kRecordFrame.size()), kRecordFrame.data(), kTryText, 0, link, true));
  EXPECT_EQ(port.writes.size(), 2u);
}

TEST_F(SendFrameTest, YesWithoutAFormStillEnds) {
  // Without a form, Yes still stops the run after the 20th send, even though there is no cancel
  // flag to set.
  host.answers = {Answer::Yes};
  serial::LinkContext link{port, nullptr};

  EXPECT_FALSE(serial::SendFrame(5, kRecordFrame.data(), kTryText, 0, link, true));
  EXPECT_EQ(port.writes.size(), 20u);
}

// The line is cleared before every send, the resends included: a byte already
// waiting was meant for an earlier write.
TEST_F(SendFrameTest, WhatIsWaitingIsDiscardedBeforeEverySend) {
  port.replies = {Byte(0xF5), Byte(0x00), Byte(0xFA)};

  EXPECT_TRUE(Send());

  // The recorded write counts 0, 1 and 2 place a discard before each of the three sends.
  EXPECT_EQ(port.discardsBeforeWrite, (std::vector<size_t>{0, 1, 2}));
}

// The first send's answer comes after its read timed out, so the resend reads
// it; the resend's own answer follows. It must be read off the line here, or
// the next frame takes it for its answer and a refusal of that frame is lost.
TEST_F(SendFrameTest, AnAnswerThatCameLateIsNotTakenForTheNextFramesAnswer) {
  port.replies = {Silence(), Byte(0xFA), Byte(0xFA), Silence(),  // this frame: late answer, then the resend's
                  Byte(0xF5), Byte(0xFA)};                       // the next frame: refused, then taken

  EXPECT_TRUE(Send());
  EXPECT_EQ(port.writes.size(), 2u);
  EXPECT_EQ(port.reads, 4);

  // ScriptedPort's DiscardInput leaves the script alone, so only the reads taken during the first
  // call keep the late answer from reaching this call.
  EXPECT_TRUE(Send());
  EXPECT_EQ(port.writes.size(), 4u) << "the refused frame was not sent again";
}

TEST_F(SendFrameTest, WhatFollowsALateAcknowledgementDecidesOnlyWhetherTheExchangeGoesOn) {
  struct Case {
    const char* name;
    std::vector<ScriptedPort::Reply> replies;
    bool result;
    int reads;
    std::vector<std::string> boxes;
  };
  const std::vector<Case> cases = {
      {"a refusal of the resend: one send was taken", {Silence(), Byte(0xFA), Byte(0xF5), Silence()}, true, 4, {}},
      {"the device ends the exchange", {Silence(), Byte(0xFA), Byte(0x1C)}, false, 3, {}},
      {"the device goes away", {Silence(), Byte(0xFA), Hangup()}, false, 3, {kDisconnected}},
      {"no answer ever came to the first send", {Silence(), Byte(0xFA), Silence()}, true, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    port.replies.assign(c.replies.begin(), c.replies.end());
    // Reads and boxes are reset for each case, but writes pile up across cases, so the cases leave
    // the writes unchecked.
    port.reads = 0;
    host.shown.clear();

    EXPECT_EQ(Send(), c.result);
    EXPECT_EQ(port.reads, c.reads);
    EXPECT_EQ(BoxTexts(), c.boxes);
  }
}

// The end-of-block frame's verdict follows its acknowledgement and is the
// worker's to read: nothing is read after it, and the worker is told.
TEST_F(SendFrameTest, AnEndOfBlockAnsweredAfterATimeOutLeavesTheLineToTheCaller) {
  const uint8_t endOfBlock[] = {0x00, 0x00, 0x00, 0x01, 0xFF};
  serial::LinkContext link{port, &form};
  // Only two reads are taken, so the 0xF4 verdict that follows the late acknowledgement stays in
  // the script for the caller to read.
  port.replies = {Silence(), Byte(0xFA), Byte(0xF4)};

  EXPECT_TRUE(serial::SendFrame(5, endOfBlock, kTryText, 0, link, false));

  EXPECT_EQ(port.reads, 2);
  EXPECT_TRUE(link.unansweredSend);

  port.replies = {Byte(0xFA)};
  // A send that is answered at once clears the flag left by the earlier one.
  EXPECT_TRUE(serial::SendFrame(5, endOfBlock, kTryText, 0, link, false));
  EXPECT_FALSE(link.unansweredSend);
}

}  // namespace
