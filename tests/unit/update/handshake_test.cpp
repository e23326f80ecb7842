// The handshake: request, information packet, dialog and decision byte.
#include <cstring>

#include "device_fixture.h"
#include "serial/link_messages.h"
#include "update/device_operation.h"
#include "update/handshake.h"

namespace devicetest {
namespace {

constexpr const char* kChecksum = "Read Error: Checksum incorrect.";
constexpr const char* kMissing = "Read Error: Missing Parameters";
constexpr const char* kNotEnough = "Read Error: Not enough bytes received.";

// Each of the five lead bytes gets a packet with type "VOV" and two parameters. State is cleared
// on every pass, but the prompt and box counters are not, so the checks after the loop add up over
// all five passes.
TEST_F(DeviceTest, EachLeadByteIsReadConfirmedAndAnswered) {
  for (const uint8_t lead : {0xC3, 0xC4, 0xC5, 0xC7, 0xC8}) {
    SCOPED_TRACE(static_cast<int>(lead));
    DevicePacket packet;
    packet.lead = lead;
    packet.type = "VOV";
    packet.aux = {"1A0", "2B"};
    ClearDeviceState(doc);
    port->writes.clear();
    port->replies = {Packet(packet)};
    // The mode byte is set again on each pass because a successful run leaves the block's first
    // byte in it, as checked below.
    doc.m_nModeByte = 0xFA;

    EXPECT_EQ(RunHandshake(doc), HandshakeOutcome::Established);

    // The request byte 0x1C goes out first and the decision byte second; with mode 0xFA and a
    // serial present, the decision equals the mode.
    EXPECT_EQ(port->Written(), (Bytes{0x1C, 0xFA}));
    EXPECT_EQ(doc.m_nDeviceLead, lead);
    EXPECT_EQ(doc.m_bDeviceAccepted, 1);
    EXPECT_EQ(doc.m_nModeByte, '1');  // the block's first byte
    EXPECT_EQ(std::string(reinterpret_cast<char*>(doc.m_DeviceInfo)), "12345678");
    // For lead 0xC3 the handshake leaves the type at "?", the parameter count at 0 and the VOV
    // flag clear, whatever type the packet struct names.
    if (lead == 0xC3) {
      EXPECT_STREQ(doc.m_szDevType, "?");
      EXPECT_EQ(doc.m_nDevAuxCount, 0);
      EXPECT_EQ(doc.m_bDeviceVOV, 0);
    } else {
      EXPECT_STREQ(doc.m_szDevType, "VOV");
      EXPECT_STREQ(doc.m_szDevHardware, "A1");
      EXPECT_STREQ(doc.m_szDevFirmware, "4L1");
      EXPECT_EQ(doc.m_nDevAuxCount, 2);
      EXPECT_STREQ(doc.m_szDevAux[1], "2B");
      EXPECT_EQ(doc.m_bDeviceVOV, 1);
    }
  }
  // Five dialogs means one per pass, and no message box appeared in any pass.
  EXPECT_EQ(prompt.shown, 5);
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_EQ(form.captions.front(), "Attempting to communicate with Talvex Unit...");
  EXPECT_FALSE(form.on["update"]);  // held for the operation that follows
  EXPECT_FALSE(form.on["load"]);
}

// A 0xC3 packet brings no parameters, so the handshake must clear the count and reset each stored
// parameter to "?" rather than keep values left by an earlier device.
TEST_F(DeviceTest, ShortPacketClearsAnEarlierDevicesParameters) {
  doc.m_nDevAuxCount = 2;
  std::strcpy(doc.m_szDevAux[0], "9Z9");
  DevicePacket packet;
  packet.lead = 0xC3;
  port->replies = {Packet(packet)};
  EXPECT_EQ(RunHandshake(doc), HandshakeOutcome::Established);
  EXPECT_EQ(doc.m_nDevAuxCount, 0);
  EXPECT_STREQ(doc.m_szDevAux[0], "?");
}

// A lone 0x1C echoed back marks a 64k system. The handshake is established at once, with no
// information packet, no dialog and no decision byte, and the log starts with the established
// line.
TEST_F(DeviceTest, A64kSystemAnswersTheRequestByte) {
  port->replies = {{0x1C}};
  EXPECT_EQ(RunHandshake(doc), HandshakeOutcome::Established);
  EXPECT_EQ(doc.m_b64kSystem, 1);
  EXPECT_EQ(doc.m_bDeviceAccepted, 1);
  EXPECT_EQ(prompt.shown, 0);
  EXPECT_EQ(port->Written(), Bytes{0x1C});
  EXPECT_EQ(doc.m_logView.Text().find("Communication established with Talvex Unit."), 0u);
}

// 0xC6 on its own is no answer, but 0xC6 followed by 0x1C still establishes. Every failing reply
// re-enables load, activate and check, and keeps update off.
TEST_F(DeviceTest, NoUsableAnswerFailsWithoutAMessage) {
  struct Case {
    const char* name;
    Bytes reply;
    HandshakeOutcome outcome;
  };
  const Case cases[] = {
      {"silence", {}, HandshakeOutcome::Failed},
      {"C6 then nothing", {0xC6}, HandshakeOutcome::Failed},
      {"C6 then 1C", {0xC6, 0x1C}, HandshakeOutcome::Established},
      {"another byte", {0x42}, HandshakeOutcome::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDeviceState(doc);
    // The first info byte is set to '1' so that the 0xFF check below proves the failure overwrote
    // it.
    doc.m_DeviceInfo[0] = '1';
    form.on.clear();
    port->replies = {c.reply};
    EXPECT_EQ(RunHandshake(doc), c.outcome);
    if (c.outcome == HandshakeOutcome::Failed) {
      EXPECT_EQ(doc.m_DeviceInfo[0], 0xFF);
      EXPECT_TRUE(form.on["load"]);
      EXPECT_TRUE(form.on["activate"]);
      EXPECT_TRUE(form.on["check"]);
      EXPECT_FALSE(form.on["update"]);  // no file loaded
    }
  }
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_EQ(prompt.shown, 0);
}

// The first packet's sum is wrong. The handshake shows the checksum box, writes 0xFE to ask for
// the packet again, then accepts the good copy and writes the decision 0xFA, showing the dialog
// once.
TEST_F(DeviceTest, ABadSumIsToldAndThePacketAskedForAgain) {
  DevicePacket packet;
  port->replies = {Packet(packet, true, true), Packet(packet, false)};
  doc.m_nModeByte = 0xFA;
  host.ExpectMessageBox(kChecksum);
  EXPECT_EQ(RunHandshake(doc), HandshakeOutcome::Established);
  EXPECT_EQ(port->Written(), (Bytes{0x1C, 0xFE, 0xFA}));
  EXPECT_EQ(prompt.shown, 1);
}

// Three read errors in a row give two 0xFE requests followed by 0xFC instead of a fourth request.
// There is one box per error, the block is marked 0xFF and no dialog shows.
TEST_F(DeviceTest, ThreeReadErrorsInARowEndTheAttempt) {
  DevicePacket packet;
  port->replies = {Packet(packet, true, true), Packet(packet, false, true), Packet(packet, false, true)};
  for (int i = 0; i < 3; ++i) host.ExpectMessageBox(kChecksum);
  EXPECT_EQ(RunHandshake(doc), HandshakeOutcome::Failed);
  EXPECT_EQ(port->Written(), (Bytes{0x1C, 0xFE, 0xFE, 0xFC}));
  EXPECT_EQ(doc.m_DeviceInfo[0], 0xFF);
  EXPECT_EQ(prompt.shown, 0);
}

// Three malformed first packets, each followed by a good one. A cut at 11 bytes is reported as not
// enough bytes; dropping the last four bytes, or a count of 0x80 (read as negative), is reported
// as missing parameters. Each costs one 0xFE, and the good packet then stores its single
// parameter.
TEST_F(DeviceTest, CutPacketsAndANegativeCountAreReadErrors) {
  DevicePacket packet;
  packet.aux = {"1A0"};
  const Bytes whole = Packet(packet);
  DevicePacket negative = packet;
  negative.count = 0x80;
  struct Case {
    const char* name;
    Bytes first;
    const char* message;
  };
  const Case cases[] = {
      {"block cut", Bytes(whole.begin(), whole.begin() + 11), kNotEnough},
      {"parameter cut", Bytes(whole.begin(), whole.end() - 4), kMissing},
      {"count 0x80", Packet(negative), kMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.ClearBoxes();
    port->writes.clear();
    port->replies = {c.first, Packet(packet, false)};
    doc.m_nModeByte = 0xFA;
    host.ExpectMessageBox(c.message);
    EXPECT_EQ(RunHandshake(doc), HandshakeOutcome::Established);
    EXPECT_EQ(port->Written(), (Bytes{0x1C, 0xFE, 0xFA}));
    EXPECT_EQ(doc.m_nDevAuxCount, 1);
  }
  EXPECT_GE(port->purges, 3);  // what was left of each bad packet went before asking again
}

// With 21 two-character values every parameter byte is read, so the port's input ends empty and
// the sum covers all 21, yet only 20 are stored. Index 19 holds 'A'+19 followed by '1', which is
// "T1".
TEST_F(DeviceTest, TwentyOneParametersAreSummedAndTwentyStored) {
  DevicePacket packet;
  for (int i = 0; i < 21; ++i) packet.aux.push_back(std::string(1, static_cast<char>('A' + i)) + "1");
  port->replies = {Packet(packet)};
  EXPECT_EQ(RunHandshake(doc), HandshakeOutcome::Established);
  EXPECT_EQ(doc.m_nDevAuxCount, 20);
  EXPECT_STREQ(doc.m_szDevAux[19], "T1");  // a two-character value is stored as such
  EXPECT_TRUE(port->input.empty());         // all 63 parameter bytes were read
}

// Mode 0xFA writes 0xFA whether or not a serial is present. Mode 0xFB writes 0xFB only for an
// empty serial and 0xFC when one exists. A declined dialog always writes 0xFC and returns
// Declined, and the accepted flag follows the operator's answer.
TEST_F(DeviceTest, DecisionByteFollowsModeSerialNumberAndAnswer) {
  struct Case {
    uint8_t mode;
    std::string serial;
    bool confirm;
    uint8_t decision;
    HandshakeOutcome outcome;
  };
  const Case cases[] = {
      {0xFA, "12345678", true, 0xFA, HandshakeOutcome::Established},
      {0xFA, "", true, 0xFA, HandshakeOutcome::Established},
      {0xFB, "", true, 0xFB, HandshakeOutcome::Established},
      {0xFB, "12345678", true, 0xFC, HandshakeOutcome::Established},
      {0xFA, "12345678", false, 0xFC, HandshakeOutcome::Declined},
      {0xFB, "", false, 0xFC, HandshakeOutcome::Declined},
  };
  for (const Case& c : cases) {
    // The trace label packs mode and answer into one number; for example, 0xFB with confirm is
    // 251*10+1 = 2511.
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.confirm);
    DevicePacket packet;
    packet.serial = c.serial;
    port->writes.clear();
    port->replies = {Packet(packet)};
    prompt.confirms = {c.confirm};
    doc.m_nModeByte = c.mode;
    EXPECT_EQ(RunHandshake(doc), c.outcome);
    EXPECT_EQ(port->Written(), (Bytes{0x1C, c.decision}));
    EXPECT_EQ(doc.m_bDeviceAccepted, c.confirm ? 1 : 0);
  }
}

// The request write succeeds and the decision write fails, so the run fails, never logs the
// established line and gives the load control back.
TEST_F(DeviceTest, ADecisionByteThatCannotBeWrittenFails) {
  port->replies = {Packet(DevicePacket{})};
  port->writeFails = {false, true};
  doc.m_nModeByte = 0xFA;
  EXPECT_EQ(RunHandshake(doc), HandshakeOutcome::Failed);
  EXPECT_EQ(doc.m_logView.Text().find("Communication established"), std::string::npos);
  EXPECT_TRUE(form.on["load"]);
}

// The port answers only at 9600, so the request at 38400 meets silence and EstablishAtEitherRate
// tries again at 9600. The rate that worked is left on the port and in the document's DCB.
TEST_F(DeviceTest, ADeviceAt9600IsFoundByTheSecondAttempt) {
  port->onlyBaud = 9600;
  port->onWrite = [](const Bytes& written) { return written == Bytes{0x1C} ? Bytes{0x1C} : Bytes{}; };
  EXPECT_EQ(EstablishAtEitherRate(doc), HandshakeOutcome::Established);
  EXPECT_EQ(port->baudAtWrite, (std::vector<uint32_t>{38400, 9600}));
  EXPECT_EQ(port->state.baudRate, 9600u);
  EXPECT_EQ(doc.m_pDCB->baudRate, 9600u);
}

// Both writes are at 38400: the request, then 0xFC after the declined dialog. The decline ends the
// attempt, so 9600 is never tried.
TEST_F(DeviceTest, ADeclinedDialogIsNotAskedAgainAtTheOtherRate) {
  port->replies = {Packet(DevicePacket{})};
  prompt.confirms = {false};
  EXPECT_EQ(EstablishAtEitherRate(doc), HandshakeOutcome::Declined);
  EXPECT_EQ(port->baudAtWrite, (std::vector<uint32_t>{38400, 38400}));
  EXPECT_EQ(doc.m_DeviceInfo[0], 0xFF);
}

// Cancel pressed while the handshake waits (or Ctrl+C on the command line) is
// the operator's answer: a device that sent its packet is told 0xFC, no dialog
// shows, nothing is asked again at the other rate, and the controls come back.
TEST_F(DeviceTest, CancelDuringTheHandshakeDeclinesIt) {
  struct Case {
    const char* name;
    Bytes reply;
    Bytes written;
    int reads;
  };
  const Bytes packet = Packet(DevicePacket{});
  for (const Case& c : {Case{"silent device", {}, {0x1C}, 1}, Case{"64k system", {0x1C}, {0x1C}, 1},
                        Case{"information packet", packet, {0x1C, 0xFC}, 4},
                        Case{"stray byte", {0x55}, {0x1C}, 1}}) {
    SCOPED_TRACE(c.name);
    ClearDeviceState(doc);
    port->writes.clear();
    port->reads = 0;
    form.on.clear();
    port->onWrite = [&](const Bytes& written) {
      if (written == Bytes{0x1C}) form.m_bCancel = true;  // clicked while the answer is awaited
      return written == Bytes{0x1C} ? c.reply : Bytes{};
    };
    doc.m_nModeByte = 0xFA;
    EXPECT_EQ(EstablishAtEitherRate(doc), HandshakeOutcome::Declined);
    EXPECT_EQ(port->Written(), c.written);
    EXPECT_EQ(port->reads, c.reads);  // the packet read whole; no second read after silence or a stray byte
    EXPECT_EQ(prompt.shown, 0);
    EXPECT_EQ(doc.m_bDeviceAccepted, 0);
    EXPECT_EQ(doc.m_b64kSystem, 0);
    EXPECT_EQ(doc.m_DeviceInfo[0], 0xFF);
    EXPECT_TRUE(form.on["load"]);
    EXPECT_TRUE(form.on["activate"]);
    EXPECT_EQ(doc.m_logView.Text().find("Communication established"), std::string::npos);
    // The flag is lowered after each pass so the next case starts without Cancel.
    form.m_bCancel = false;
  }
  EXPECT_TRUE(host.Boxes().empty());
}

// A pulled cable is said once, as such, and the device is not asked again:
// no read error boxes for the packet that cannot arrive, no second rate.
TEST_F(DeviceTest, ADeviceGoneDuringTheHandshakeIsToldOnceAndNotAskedAgain) {
  struct Case {
    const char* name;
    Bytes reply;  // what arrives before the line goes
  };
  const Bytes packet = Packet(DevicePacket{});
  // The line goes at three points: before any reply, eleven bytes into the packet, and just before
  // the sum byte.
  for (const Case& c : {Case{"at the request", {}}, Case{"inside the packet", Bytes(packet.begin(), packet.begin() + 11)},
                        Case{"before the sum", Bytes(packet.begin(), packet.end() - 1)}}) {
    SCOPED_TRACE(c.name);
    host.ClearBoxes();
    port->writes.clear();
    // Exactly one read after the hang-up shows the handshake stopped at the first read that found
    // the line gone, rather than retrying or reporting read errors.
    port->readsAfterHangUp = 0;
    port->replies = {c.reply};
    port->hangsUpWhenDrained = true;
    host.ExpectMessageBox(serial::kMsgConnectionLost);
    EXPECT_EQ(EstablishAtEitherRate(doc), HandshakeOutcome::Disconnected);
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(port->Written(), Bytes{0x1C});
    EXPECT_EQ(port->readsAfterHangUp, 1);
    EXPECT_EQ(prompt.shown, 0);
    EXPECT_TRUE(form.on["activate"]);  // the controls are given back
    EXPECT_TRUE(form.on["load"]);
    EXPECT_EQ(doc.m_DeviceInfo[0], 0xFF);
  }
}

}  // namespace
}  // namespace devicetest
