/*
 * Covers the answer to the request byte 0x1C: a lead byte, the 16-byte info block, a parameter
 * count with header text, the parameters and a sum byte. It also covers the FE resend, other
 * device kinds, and the serial number exchange that starts with 0xFB, 16 bytes and a sum, answered
 * at once and again after programDelay. Tests that compare several configs build their own Device
 * and call receive and takeOutput directly.
 */
#include "device_fixture.h"
#include "info_packet.h"
#include "report.h"

namespace devsim_test {
namespace {

// 0xC4 + "12345678" + 8 zero bytes + count 0 + "QRa" "A1" "4L1".
const Bytes kDefaultPacket = {0xC4, '1', '2', '3', '4',  '5', '6', '7', '8', 0,   0,   0,   0,
                              0,    0,   0,   0,   0x00, 'Q', 'R', 'a', 'A', '1', '4', 'L', '1'};

TEST_F(DeviceTest, FullPacketCarriesBlockHeaderAndSum) {
  Bytes expected = kDefaultPacket;
  // 0xC4 + (0x31..0x38 = 420) + (Q R a = 260) + (A 1 = 114) + (4 L 1 = 177) = 1167 = 4 * 256 + 0x8F
  expected.push_back(0x8F);
  EXPECT_EQ(exchange({0x1C}), expected);
}

// Each parameter takes three bytes, so "2B" is padded with a zero: 1 lead + 16 block + 9 header +
// 6 + 1 sum = 33.
TEST_F(DeviceTest, ParametersFollowTheHeaderAndShortValuesArePadded) {
  config.aux = {"1A0", "2B"};
  config.lead = 0xC7;
  Bytes answer = exchange({0x1C});
  ASSERT_EQ(answer.size(), 1u + 16 + 9 + 6 + 1);
  EXPECT_EQ(answer[0], 0xC7);
  EXPECT_EQ(answer[17], 2);  // parameter count
  EXPECT_EQ(Bytes(answer.begin() + 26, answer.begin() + 32), (Bytes{'1', 'A', '0', '2', 'B', 0}));
  unsigned sum = 0;
  for (std::size_t i = 0; i + 1 < answer.size(); ++i) sum += answer[i];
  // Unlike frame checksums, the packet's sum is the plain low byte of all earlier bytes.
  EXPECT_EQ(answer.back(), sum & 0xFF);
}

TEST_F(DeviceTest, ShortPacketIsLeadBlockAndSum) {
  config.kind = devsim::DeviceKind::Short;
  // The short kind sends only the lead, the block and the sum.
  Bytes expected(kDefaultPacket.begin(), kDefaultPacket.begin() + 17);
  expected[0] = 0xC3;
  expected.push_back(0x67);  // 0xC3 + 420 = 615 = 2 * 256 + 0x67
  EXPECT_EQ(exchange({0x1C}), expected);
}

TEST_F(DeviceTest, SystemOf64kAnswersTheRequestByte) {
  config.kind = devsim::DeviceKind::System64k;
  EXPECT_EQ(exchange({0x1C}), Bytes{0x1C});
  // This kind echoes 0x1C and does not answer 0xFC.
  EXPECT_EQ(exchange({0xFC}), Bytes{});
}

TEST_F(DeviceTest, DeviceWithoutSerialNumberSendsBlockOfFF) {
  config.infoBlock = *devsim::serialBlockFromText("none");
  const Bytes answer = exchange({0x1C});
  EXPECT_EQ(Bytes(answer.begin() + 1, answer.begin() + 17), Bytes(16, 0xFF));
}

TEST_F(DeviceTest, BadSumOnceThenPacketAgainWithoutLeadByte) {
  config.faults.badPacketSums = 1;
  const Bytes first = exchange({0x1C});
  EXPECT_EQ(first.back(), 0x90);  // the right sum 0x8F plus one
  Bytes again(kDefaultPacket.begin() + 1, kDefaultPacket.end());
  again.push_back(0x8F);  // the sum still counts the lead byte
  // The resend leaves out the lead byte but keeps the sum that includes it, and the next request
  // gets a correct sum.
  EXPECT_EQ(exchange({0xFE}), again);
  EXPECT_EQ(exchange({0x1C}).back(), 0x8F);
  EXPECT_EQ(device().stats().packetResends, 1u);
}

TEST_F(DeviceTest, SerialNumberPacketIsProgrammedAfterTheDelay) {
  config.infoBlock = *devsim::serialBlockFromText("none");
  exchange({0x1C});
  EXPECT_EQ(exchange({0xFB}), Bytes{});
  Bytes packet = bytesOf("12345678");
  packet.resize(16, 0);
  // The serial number packet's sum is the plain low byte, like the info packet's.
  packet.push_back(0xA4);  // 0x31 + ... + 0x38 = 420 = 256 + 0xA4
  EXPECT_EQ(exchange(packet), Bytes{0xFA});
  wait(config.programDelay - 1ms);
  EXPECT_EQ(due(), Bytes{});
  wait(1ms);
  EXPECT_EQ(due(), Bytes{0xF4});
  EXPECT_EQ(devsim::buildReport(device())["serial_number"], "12345678");
}

TEST_F(DeviceTest, SerialNumberPacketWithBadSumIsRefused) {
  config.infoBlock = *devsim::serialBlockFromText("none");
  exchange({0x1C});
  exchange({0xFB});
  Bytes packet = bytesOf("12345678");
  packet.resize(16, 0);
  packet.push_back(0xA5);
  // 0xA5 is one more than the correct sum, so the packet is refused with no later answer and no
  // number is set.
  EXPECT_EQ(exchange(packet), Bytes{0xFE});
  wait(1s);
  EXPECT_EQ(due(), Bytes{});
  EXPECT_TRUE(devsim::buildReport(device())["serial_number"].is_null());
}

TEST_F(DeviceTest, SerialNumberFaultReplacesTheSecondAnswer) {
  for (const auto& [code, expected] :
       std::vector<std::pair<devsim::AnswerCode, Bytes>>{{0xF7, {0xFA, 0xF7}}, {std::nullopt, {0xFA}}}) {
    devsim::DeviceConfig cfg;
    cfg.faults.failSerial = code;
    devsim::Device d(cfg);
    // The sum 'A' is correct for 'A' plus zeros, so only the fault changes the answer; the block
    // keeps the default number.
    const Bytes input = {0xFB, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'A'};
    d.receive(Bytes{0x1C}, now, line);
    d.takeOutput(now);
    d.receive(input, now, line);
    Bytes out;
    // Output due a second later is read, so a delayed second answer would be included.
    for (const auto& b : d.takeOutput(now + 1s)) out.push_back(b.value);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(devsim::serialTextFromBlock(d.infoBlock()), "12345678");
  }
}

Bytes serialPacket(const std::string& number) {
  Bytes packet = bytesOf(number);
  packet.resize(16, 0);
  unsigned sum = 0;
  for (std::uint8_t b : packet) sum += b;
  packet.push_back(static_cast<std::uint8_t>(sum));
  return packet;
}

TEST_F(DeviceTest, SerialNumberPacketIsAwaitedFromItsFirstByte) {
  config.infoBlock = *devsim::serialBlockFromText("none");
  exchange({0x1C});
  exchange({0xFB});
  // A pause after 0xFB far longer than the frame gap: the packet is still the packet.
  wait(config.frameGap * 5);
  EXPECT_EQ(due(), Bytes{});
  EXPECT_EQ(exchange(serialPacket("12345678")), Bytes{0xFA});
  wait(config.programDelay);
  EXPECT_EQ(due(), Bytes{0xF4});
}

// The line goes inside an exchange: the tool has read part of what it waits for.
TEST_F(DeviceTest, HangupInThePacketSendsItsStartOnly) {
  config.faults.hangupIn = devsim::HangupPoint::Packet;
  // Only the lead and the first 10 block bytes go out; the resend request after the hangup gets
  // nothing.
  EXPECT_EQ(exchange({0x1C}), Bytes(kDefaultPacket.begin(), kDefaultPacket.begin() + 11));
  EXPECT_TRUE(device().hangupRequested());
  EXPECT_EQ(exchange({0xFE}), Bytes{});
}

TEST_F(DeviceTest, HangupInTheSerialExchangeLeavesThePacketUnanswered) {
  config.faults.hangupIn = devsim::HangupPoint::SerialPacket;
  config.infoBlock = *devsim::serialBlockFromText("none");
  exchange({0x1C});
  exchange({0xFB});
  EXPECT_FALSE(device().hangupRequested());
  // Neither answer comes and the number stays unset.
  EXPECT_EQ(exchange(serialPacket("12345678")), Bytes{});
  EXPECT_TRUE(device().hangupRequested());
  wait(1s);
  EXPECT_EQ(due(), Bytes{});
  EXPECT_EQ(devsim::serialTextFromBlock(device().infoBlock()), std::nullopt);
}

TEST_F(DeviceTest, FirstAnswerToTheSerialNumberPacketCanBeAnyCode) {
  for (const auto& [first, expected] :
       std::vector<std::pair<devsim::AnswerCode, Bytes>>{{0xFE, {0xFE}}, {0xF6, {0xF6}}, {std::nullopt, {}}}) {
    devsim::DeviceConfig cfg;
    cfg.infoBlock = *devsim::serialBlockFromText("none");
    cfg.faults.serialFirst = first;
    devsim::Device d(cfg);
    d.receive(Bytes{0x1C}, now, line);
    d.takeOutput(now);
    d.receive(Bytes{0xFB}, now, line);
    d.receive(serialPacket("12345678"), now, line);
    Bytes out;
    for (const auto& b : d.takeOutput(now + 1s)) out.push_back(b.value);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(devsim::serialTextFromBlock(d.infoBlock()), std::nullopt);
  }
}

TEST_F(DeviceTest, BadSumsInARowCountResends) {
  config.faults.badPacketSums = 3;
  // Three bad sums cover the first packet and two resends; the third resend is correct.
  EXPECT_EQ(exchange({0x1C}).back(), 0x90);
  EXPECT_EQ(exchange({0xFE}).back(), 0x90);
  EXPECT_EQ(exchange({0xFE}).back(), 0x90);
  EXPECT_EQ(exchange({0xFE}).back(), 0x8F);
}

TEST_F(DeviceTest, CutPacketStopsShortOnceThenComesWhole) {
  config.faults.cutPacket = devsim::PacketCut::Block;
  EXPECT_EQ(exchange({0x1C}), Bytes(kDefaultPacket.begin(), kDefaultPacket.begin() + 11));
  Bytes again(kDefaultPacket.begin() + 1, kDefaultPacket.end());
  again.push_back(0x8F);
  EXPECT_EQ(exchange({0xFE}), again);

  devsim::DeviceConfig cfg;
  cfg.aux = {"1A0"};
  cfg.faults.cutPacket = devsim::PacketCut::Parameters;
  devsim::Device d(cfg);
  d.receive(Bytes{0x1C}, now, line);
  // The parameter cut sends the lead, block and header, but leaves out the one parameter and the
  // sum.
  EXPECT_EQ(d.takeOutput(now).size(), 1u + 16 + 9);  // lead, block and header; the parameter and sum missing
}

TEST_F(DeviceTest, ParameterCountCanBeSetApart) {
  config.faults.parameterCount = 0x80;
  const Bytes answer = exchange({0x1C});
  // Only the count byte changes; no extra parameters are sent, so the size stays the same.
  EXPECT_EQ(answer[17], 0x80);
  EXPECT_EQ(answer.size(), kDefaultPacket.size() + 1);
}

TEST_F(DeviceTest, ReportIsWrittenWhateverBytesTheDeviceReceived) {
  // The line holds bytes outside ASCII, and the report text must still be produced and mention it.
  exchange(bytesOf(":\x80\xFFgarbage\n"));
  const std::string text = devsim::reportText(devsim::buildReport(device()));
  EXPECT_NE(text.find("invalid line"), std::string::npos);
}

}  // namespace
}  // namespace devsim_test
