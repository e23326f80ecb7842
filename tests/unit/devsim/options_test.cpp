/*
 * Checks that parseOptions turns a list of argument strings into one options record. Device
 * settings go under device, fault injections under device.faults, and run settings such as link,
 * report, image output and time-out sit at the top level. Each call returns the options together
 * with an error string, and an empty error means the parse succeeded. A flag's value may come as
 * the next argument or after '=', as --frame-gap=40 shows. Refusals name the flag and repeat the
 * value exactly as it was typed.
 */
#include "options.h"

#include <gtest/gtest.h>

namespace {

using devsim::parseOptions;

// Every flag goes into one call, so a flag that lands in the wrong field shows up as a wrong value
// in another check. The two --fail-block flags add separate entries keyed by block number instead
// of replacing each other.
TEST(Options, EveryFlagReachesItsSetting) {
  const auto parsed = parseOptions({"--kind",
                                    "full",
                                    "--lead",
                                    "C7",
                                    "--type",
                                    "VJV",
                                    "--hardware",
                                    "B2",
                                    "--firmware",
                                    "4L2",
                                    "--aux",
                                    "1A0,2B0",
                                    "--serial",
                                    "none",
                                    "--program-delay",
                                    "25",
                                    "--frame-gap=40",
                                    "--only-baud",
                                    "9600",
                                    "--line-baud",
                                    "38400",
                                    "--fail-block",
                                    "3:F7",
                                    "--fail-block",
                                    "5:none",
                                    "--fail-serial",
                                    "F8",
                                    "--nak-every",
                                    "4",
                                    "--silent-after",
                                    "9",
                                    "--end-with-1c-at",
                                    "7",
                                    "--hangup-after",
                                    "0",
                                    "--bad-packet-sum-once",
                                    "--noise",
                                    "--link",
                                    "/tmp/l",
                                    "--report",
                                    "/tmp/r.json",
                                    "--image-out",
                                    "/tmp/img",
                                    "--exit-after-restart",
                                    "2",
                                    "--timeout",
                                    "1.5"});
  // A fatal assertion here, because the fields are not worth checking once the parse has failed.
  ASSERT_EQ(parsed.error, "");
  const auto& o = parsed.options;
  const auto& d = o.device;
  EXPECT_EQ(d.kind, devsim::DeviceKind::Full);
  // --lead is read as hex, so C7 becomes 0xC7.
  EXPECT_EQ(d.lead, 0xC7);
  EXPECT_EQ(d.type, "VJV");
  EXPECT_EQ(d.hardware, "B2");
  EXPECT_EQ(d.firmware, "4L2");
  EXPECT_EQ(d.aux, (std::vector<std::string>{"1A0", "2B0"}));
  // --serial none sets the info block's first byte to 0xFF. Serial text is zero-padded instead, as
  // the next test shows.
  EXPECT_EQ(d.infoBlock[0], 0xFF);
  EXPECT_EQ(d.programDelay, std::chrono::milliseconds(25));
  // The '=' form carries its value the same way as a separate argument.
  EXPECT_EQ(d.frameGap, std::chrono::milliseconds(40));
  EXPECT_EQ(d.onlyBaud, 9600u);
  EXPECT_EQ(o.lineBaud, 38400u);
  // "3:F7" maps block 3 to answer code 0xF7. "5:none" maps block 5 to an empty optional: the entry
  // is present but holds no code.
  EXPECT_EQ(d.faults.failBlocks.at(3), devsim::AnswerCode(0xF7));
  EXPECT_EQ(d.faults.failBlocks.at(5), std::nullopt);
  EXPECT_EQ(d.faults.failSerial, devsim::AnswerCode(0xF8));
  EXPECT_EQ(d.faults.nakEvery, 4u);
  EXPECT_EQ(d.faults.silentAfter, 9u);
  EXPECT_EQ(d.faults.endWith1cAt, 7u);
  // Zero is accepted and stored as a count of its own, not treated as an absent setting.
  EXPECT_EQ(d.faults.hangupAfter, 0u);
  // --bad-packet-sum-once takes no value and sets the count to 1. --bad-packet-sum N sets it to N,
  // as the next test shows.
  EXPECT_EQ(d.faults.badPacketSums, 1u);
  EXPECT_TRUE(d.faults.noise);
  EXPECT_EQ(o.link, "/tmp/l");
  EXPECT_EQ(o.report, "/tmp/r.json");
  EXPECT_EQ(o.imageOut, "/tmp/img");
  EXPECT_EQ(o.exitAfterRestart, 2u);
  EXPECT_DOUBLE_EQ(o.timeoutSeconds, 1.5);
}

// Serial text is copied character by character into the start of the info block, and the rest up
// to index 15 is zero. A 17-character serial is refused in the last test.
TEST(Options, SerialNumberTextIsZeroPadded) {
  const auto parsed = parseOptions({"--serial", "AB12"});
  ASSERT_EQ(parsed.error, "");
  const auto& block = parsed.options.device.infoBlock;
  EXPECT_EQ(block[0], 'A');
  EXPECT_EQ(block[3], '2');
  EXPECT_EQ(block[4], 0);
  EXPECT_EQ(block[15], 0);
}

TEST(Options, HandshakeFaultsReachTheirSettings) {
  const auto parsed = parseOptions({"--serial-first", "FE", "--bad-packet-sum", "3", "--cut-packet", "params",
                                    "--param-count", "80", "--stray-before-answer", "2"});
  ASSERT_EQ(parsed.error, "");
  const auto& f = parsed.options.device.faults;
  EXPECT_EQ(f.serialFirst, std::optional<devsim::AnswerCode>(devsim::AnswerCode(0xFE)));
  EXPECT_EQ(f.badPacketSums, 3u);
  EXPECT_EQ(f.cutPacket, devsim::PacketCut::Parameters);
  // --param-count is hex, so 80 becomes 0x80. In the last test 100 is refused, so the value has to
  // fit in one byte.
  EXPECT_EQ(f.parameterCount, std::optional<std::uint8_t>(0x80));
  EXPECT_EQ(f.strayBeforeAnswer, 2u);
  // --serial-first none yields an optional that holds a default AnswerCode, not an empty optional.
  // This differs from --fail-block 5:none.
  EXPECT_EQ(parseOptions({"--serial-first", "none"}).options.device.faults.serialFirst,
            std::optional<devsim::AnswerCode>(devsim::AnswerCode()));
  EXPECT_EQ(parseOptions({"--cut-packet", "block"}).options.device.faults.cutPacket, devsim::PacketCut::Block);
  EXPECT_EQ(parseOptions({"--hangup-in", "packet"}).options.device.faults.hangupIn, devsim::HangupPoint::Packet);
  // The word "serial" maps to HangupPoint::SerialPacket, not to a point of its own name.
  EXPECT_EQ(parseOptions({"--hangup-in", "serial"}).options.device.faults.hangupIn, devsim::HangupPoint::SerialPacket);
}

TEST(Options, BadValuesAreRefusedWithTheirName) {
  // Rows cover a kind, type or hardware text of the wrong shape, an empty item between commas, a
  // serial that is too long, block 0, a block with no colon, a negative count, unknown words, and
  // a three-digit answer code.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--kind", "128k"}, "bad value for --kind: 128k"},
      {{"--type", "ABCD"}, "bad value for --type: ABCD"},
      {{"--hardware", "ABC"}, "bad value for --hardware: ABC"},
      {{"--aux", "1A0,,2B0"}, "bad value for --aux: 1A0,,2B0"},
      {{"--serial", "12345678901234567"}, "bad value for --serial: 12345678901234567"},
      {{"--fail-block", "0:F6"}, "bad value for --fail-block: 0:F6"},
      {{"--fail-block", "2"}, "bad value for --fail-block: 2"},
      {{"--nak-every", "-1"}, "bad value for --nak-every: -1"},
      {{"--hangup-in", "frames"}, "bad value for --hangup-in: frames"},
      {{"--cut-packet", "header"}, "bad value for --cut-packet: header"},
      {{"--param-count", "100"}, "bad value for --param-count: 100"},
      {{"--serial-first", "FAB"}, "bad value for --serial-first: FAB"},
      {{"--timeout"}, "missing value for --timeout"},
      {{"--colour"}, "unknown option --colour"},
  };
  // Only the error text is compared. The options returned with a failed parse are not looked at.
  for (const auto& [args, error] : cases) EXPECT_EQ(parseOptions(args).error, error);
}

}  // namespace
