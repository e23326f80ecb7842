// Programming the serial number: the packet and every answer of the device.
#include <cstring>

#include "device_fixture.h"
#include "serial/link_messages.h"
#include "update/serial_number.h"

namespace devicetest {
namespace {

// The whole block is zeroed first so that a shorter number keeps no bytes from an earlier one. The
// number is copied without a terminator and must fit in the block.
void SetNumber(COVUpdateDoc& doc, const std::string& number) {
  std::memset(doc.m_DeviceInfo, 0, sizeof doc.m_DeviceInfo);
  std::memcpy(doc.m_DeviceInfo, number.data(), number.size());
}

// The packet is one write: the block followed by its sum byte. The reply 0xFA then 0xF4 counts as
// success and shows no box.
TEST_F(DeviceTest, SerialNumberPacketIsTheBlockAndItsSum) {
  SetNumber(doc, "12345678");
  port->replies = {{0xFA, 0xF4}};
  EXPECT_TRUE(ProgramSerialNumber(doc));
  Bytes expected = SerialBlock("12345678");
  expected.push_back(0xA4);
  EXPECT_EQ(port->writes, std::vector<Bytes>{expected});
  EXPECT_TRUE(host.Boxes().empty());
}

// When the first byte is 0xFA, the second byte is reported as a setting error. Any other first
// byte is a sending error: 0xFE is named a bad checksum, the rest invalid responses. The boxFirst
// field says whether the box came before the log line.
TEST_F(DeviceTest, EveryAnswerToTheSerialNumberHasItsBoxAndLogLine) {
  struct Case {
    Bytes reply;
    std::string box;
    std::string log;
    bool boxFirst;
  };
  const Case cases[] = {
      {{0xFA}, "Error Setting Serial Number:\n\nError Code: None(No Response)", "SN Error -- No Response", false},
      {{0xFA, 0xF6}, "Error Setting Serial Number:\n\nError Code: F6(Erase Error)", "SN Error -- F6(Erase Error)", false},
      {{0xFA, 0xF7}, "Error Setting Serial Number:\n\nError Code: F7(Programming Error)",
       "SN Error -- F7(Programming Error)", false},
      {{0xFA, 0xF8}, "Error Setting Serial Number:\n\nError Code: F8(Block Checking Error)",
       "SN Error -- F8(Block Checking Error)", false},
      {{0xFA, 0xF9}, "Error Sending Serial Number:\n\nError Code: F9:1(Invalid Response Error)",
       "SN Error -- F9(Invalid Response Error)", false},
      {{0xFE}, "Error Sending Serial Number:\n\nError Code: FE(Bad Checksum Error)", "SN Error -- FE(Bad Checksum Error)",
       true},
      {{}, "Error Sending Serial Number:\n\nError Code: 00:0(Invalid Response Error)", "", true},
      {{0xF6}, "Error Sending Serial Number:\n\nError Code: F6:1(Invalid Response Error)", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    SetNumber(doc, "12345678");
    const size_t before = doc.m_logView.Text().size();
    host.ClearBoxes();
    port->replies = {c.reply};
    // The log is read when the box shows, to tell which came first.
    std::string logAtBox;
    host.SetDefaultAnswer([&](const platform::MessageBoxRequest&) {
      logAtBox = doc.m_logView.Text().substr(before);
      return platform::Answer::Ok;
    });
    EXPECT_FALSE(ProgramSerialNumber(doc));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
    const std::string log = doc.m_logView.Text().substr(before);
    // Only the first log line is compared, cut at its CRLF.
    EXPECT_EQ(log.empty() ? "" : log.substr(0, log.find("\r\n")), c.log);
    if (!c.log.empty()) {
      // logAtBox is empty exactly when the box showed before anything was logged.
      EXPECT_EQ(logAtBox.empty(), c.boxFirst);
    }
  }
}

TEST_F(DeviceTest, ASerialNumberPacketThatCannotBeWrittenIsTold) {
  SetNumber(doc, "12345678");
  port->writeFails = {true};
  host.ExpectMessageBox("Write Error: Unable to send Serial Number.");
  EXPECT_FALSE(ProgramSerialNumber(doc));
}

// The port hangs up once its replies are drained. The lost-connection box is shown, and no read is
// made after the hang-up.
TEST_F(DeviceTest, ADeviceGoneAfterTheSerialNumberPacketIsToldAsSuch) {
  SetNumber(doc, "12345678");
  port->writes = {Bytes{0xFB}};  // the decision byte went before the line did
  port->hangsUpWhenDrained = true;
  host.ExpectMessageBox(serial::kMsgConnectionLost);
  EXPECT_FALSE(ProgramSerialNumber(doc));
  EXPECT_EQ(port->readsAfterHangUp, 0);
}

// With the first byte at 0xFF the block is sent as it stands, not rebuilt: the first written byte
// is 0xFF and byte 15 is the 'P' of the sixteen-character text.
TEST_F(DeviceTest, AnEmptyEntryWithOverrideSendsTheBlockAsItStands) {
  SetNumber(doc, "ABCDEFGHIJKLMNOP");
  doc.m_DeviceInfo[0] = 0xFF;
  port->replies = {{0xFA, 0xF4}};
  EXPECT_TRUE(ProgramSerialNumber(doc));
  EXPECT_EQ(port->writes[0][0], 0xFF);
  EXPECT_EQ(port->writes[0][15], 'P');
}

}  // namespace
}  // namespace devicetest
