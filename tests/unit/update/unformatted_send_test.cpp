/*
 * Runs SendUnformattedFile over a four-record hex file that the fixture writes to a temp file and
 * opens, with a scripted port answering each written line and a scripted host answering each
 * message box. Each parameterized row gives the port replies, the box answers, the lines expected
 * on the wire (by index, repeats included) and the box texts in order. The single parameterized
 * test checks all four plus the result. The fixed tests after it cover Cancel during a send and
 * the progress bar's positions. The document owns the port, and the fixture keeps a raw pointer to
 * it for inspection.
 */
#include "update/unformatted_send.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/update_doc.h"
#include "unit/app/doc_fixtures.h"
#include "unit/serial/serial_test_support.h"

namespace {

using platform::Answer;
using serialtest::ScriptedHost;
using serialtest::ScriptedPort;
using Reply = ScriptedPort::Reply;

// Four hex records, each written to the port as its own line including the newline.
const std::vector<std::string> kLines = {
    ":020000040000fa\n", ":04000000deadbeefc4\n", ":0400040001020304ee\n", ":00000001ff\n"};

const std::string kCompleted4 = "File transfer completed successfully.\n  Number of records written to device:  4";
const std::string kNotCompleted = "File transfer not completed successfully.  Upload will have to be restarted.";
const std::string kPrompt =
    "Warning: The Talvex Unit is not responding.\nYou may wait to see if it recovers, or cancel the operation and "
    "try again.\n\nWould you like to cancel the transmission?";
const std::string kDisconnected =
    "The connection to the device was lost: the serial port reports that the device is no longer there.  \n\n"
    "Please check the cable and the adapter, then disable and activate the port again.";

// Byte and Silence build replies whose second field is false; the unplugged row sets that field to
// true.
Reply Byte(uint8_t b) { return {b, false}; }
Reply Silence() { return {std::nullopt, false}; }

struct Case {
  const char* name;
  std::vector<Reply> replies;
  std::vector<Answer> answers;         // to the boxes, in order
  std::vector<int> linesSent;          // indexes into kLines, in the order written
  std::vector<std::string> boxes;      // texts shown, in order
  bool completed;
};
// Listed by name, not by the row's bytes.
void PrintTo(const Case& row, std::ostream* os) { *os << row.name; }

// Repeat and Join build the reply scripts; for example, Join({{0xFE, 0xFA}, Repeat(0xFA, 3)})
// gives five replies.
std::vector<Reply> Repeat(Reply r, int n) { return std::vector<Reply>(static_cast<size_t>(n), r); }
std::vector<Reply> Join(std::vector<std::vector<Reply>> parts) {
  std::vector<Reply> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class UnformattedSend : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    std::string text;
    for (const std::string& line : kLines) text += line;
    ASSERT_TRUE(doc.OnOpenDocument(doctest::WriteTemp("unformatted.hex", text)));
    auto owned = std::make_unique<ScriptedPort>();
    // The raw pointer stays valid because the document, a fixture member, owns the port.
    port = owned.get();
    doc.m_hPort = std::move(owned);
    doc.m_pView = &form;
  }

  COVUpdateDoc doc;
  doctest::RecordingForm form;
  ScriptedPort* port = nullptr;
  ScriptedHost host;
};

TEST_P(UnformattedSend, WritesEachLineUntilTheDeviceDecides) {
  const Case& c = GetParam();
  port->replies.assign(c.replies.begin(), c.replies.end());
  host.answers.assign(c.answers.begin(), c.answers.end());

  const UnformattedSendResult result = SendUnformattedFile(doc);

  std::vector<std::string> written;
  for (const auto& bytes : port->writes) written.emplace_back(bytes.begin(), bytes.end());
  std::vector<std::string> expected;
  for (int i : c.linesSent) expected.push_back(kLines[static_cast<size_t>(i)]);
  EXPECT_EQ(written, expected);
  std::vector<std::string> boxes;
  for (const auto& shown : host.shown) boxes.push_back(shown.request.text);
  EXPECT_EQ(boxes, c.boxes);
  EXPECT_EQ(result.completed, c.completed);
  // linesWritten counts every write, repeats included; for example, five for the bad-sum row.
  EXPECT_EQ(result.linesWritten, static_cast<int>(c.linesSent.size()));
  EXPECT_FALSE(form.active) << "the progress run ends";
}

// A line refused with 0xFE is sent again. After four refusals in a row, or twenty replies of
// silence or stray bytes, the prompt asks whether to cancel. Yes ends with the not-completed box;
// No keeps going on the same line, resending it only after a refusal. A 0x1C from the device ends
// the send as not completed.
INSTANTIATE_TEST_SUITE_P(
    Answers, UnformattedSend,
    ::testing::Values(
        Case{"EveryLineAcknowledged", Repeat(Byte(0xFA), 4), {}, {0, 1, 2, 3}, {kCompleted4}, true},
        Case{"BadSumSendsTheSameLineAgain", Join({{Byte(0xFE), Byte(0xFA)}, Repeat(Byte(0xFA), 3)}), {},
             {0, 0, 1, 2, 3}, {kCompleted4}, true},
        Case{"StrayBytesAreNoAnswer", Join({{Byte(0x55), Byte(0xF4), Byte(0xFA)}, Repeat(Byte(0xFA), 3)}), {},
             {0, 1, 2, 3}, {kCompleted4}, true},
        Case{"ALineRefusedFourTimesAsksAndStopsWhenTheOperatorCancels", Repeat(Byte(0xFE), 4), {Answer::Yes},
             {0, 0, 0, 0}, {kPrompt, kNotCompleted}, false},
        Case{"ALineRefusedFourTimesAsksAndGoesOnWhenTheOperatorWaits", Join({Repeat(Byte(0xFE), 4), Repeat(Byte(0xFA), 4)}),
             {Answer::No}, {0, 0, 0, 0, 0, 1, 2, 3}, {kPrompt, kCompleted4}, true},
        Case{"DeviceEndsAtTheFirstLine", {Byte(0x1C)}, {}, {0}, {kNotCompleted}, false},
        Case{"DeviceEndsAtTheLastLine", Join({Repeat(Byte(0xFA), 3), {Byte(0x1C)}}), {}, {0, 1, 2, 3},
             {kNotCompleted}, false},
        Case{"SilenceAsksAndWaitsWhenTheOperatorWaits", Join({Repeat(Silence(), 20), Repeat(Byte(0xFA), 4)}),
             {Answer::No}, {0, 1, 2, 3}, {kPrompt, kCompleted4}, true},
        Case{"SilenceAsksAndStopsWhenTheOperatorCancels", Repeat(Silence(), 20), {Answer::Yes}, {0},
             {kPrompt, kNotCompleted}, false},
        Case{"NoiseAsksLikeSilence", Repeat(Byte(0x55), 20), {Answer::Yes}, {0}, {kPrompt, kNotCompleted}, false},
        Case{"UnpluggedPortEndsTheSend", {Byte(0xFA), {std::nullopt, true}}, {}, {0, 1},
             {kDisconnected, kNotCompleted}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The answer to the line on the wire is still read after Cancel, so that it
// cannot reach the next handshake; and the receive buffer is discarded.
TEST_F(UnformattedSend, CancelEndsTheSendAfterTheCurrentLinesAnswer) {
  port->replies.assign({Byte(0xFA), Silence(), Byte(0xFA)});
  port->onRead = [&](int reads) {
    if (reads == 2) form.m_bCancel = true;  // pressed while the second line waits
  };
  const UnformattedSendResult result = SendUnformattedFile(doc);
  EXPECT_EQ(port->writes.size(), 2u);
  EXPECT_EQ(port->reads, 3);
  EXPECT_EQ(result.recordsDelivered, 2);
  EXPECT_FALSE(result.completed);
  EXPECT_GE(port->purges, 1);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].request.text, kNotCompleted);
}

// The bar counts acknowledged records: it never goes back and is full only
// once the last record is acknowledged.
TEST_F(UnformattedSend, TheBarIsFullExactlyWhenTheLastRecordIsAcknowledged) {
  // The bar moves only on an acknowledgement: the 0xFE for record 2 keeps it at 1, giving
  // 0,1,1,2,3,4. Without a Cancel nothing is purged.
  port->replies.assign({Byte(0xFA), Byte(0xFE), Byte(0xFA), Byte(0xFA), Byte(0xFA)});
  EXPECT_TRUE(SendUnformattedFile(doc).completed);
  EXPECT_EQ(form.positions, (std::vector<int>{0, 1, 1, 2, 3, 4}));
  EXPECT_EQ(form.texts[2], "Sending OVHex File : Record 2/4");
  EXPECT_EQ(port->purges, 0);
}

// Only one reply is scripted; Cancel raised at the second read ends the send after two writes,
// with one record delivered.
TEST_F(UnformattedSend, CancelWhileALineWaitsEndsTheSend) {
  port->replies.assign({Byte(0xFA)});
  port->onRead = [&](int reads) {
    if (reads == 2) form.m_bCancel = true;  // pressed while the second line waits
  };
  const UnformattedSendResult result = SendUnformattedFile(doc);
  EXPECT_EQ(port->writes.size(), 2u);
  EXPECT_FALSE(result.completed);
  EXPECT_EQ(result.recordsDelivered, 1);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].request.text, kNotCompleted);
}

}  // namespace
