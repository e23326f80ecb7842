/*
 * Runs the command-line tool by passing argument lists to Cli and compares the status, out and err
 * it returns against exact text. The "test" command prints one of two fixed reports and exits 0 or
 * 1 by them; --second makes it check a file's second image. The "records" command prints one
 * tab-separated line per record, with --from and --count choosing a range and bad values rejected
 * with status 64 and a usage line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "cli_fixture.h"

namespace {

using clitest::Cli;
using clitest::Sample;

// Output is compared in full, so the two blanks before each line break are part of the expected
// text.
constexpr const char* kPassed =
    "Testing loaded hex file: Passed  \n\nThe loaded hex file passed all checksum tests.  It should be a valid hex "
    "file.\n";
constexpr const char* kFailed =
    "Testing loaded hex file: FAILED  \n\nThe loaded hex file did not complete or pass some or all checksum tests.  It "
    "should be repaired or reloaded.\n";

// badSecond's first image passes and its second does not, so the same file gives 0 or 1 depending
// on --second; a file with no second image fails --second with text on stderr only.
TEST(CliTest, PrintsTheResultTextAndExitsByIt) {
  // Test Hex File never looks at the second image; --second tests it alone.
  const std::string badSecond = clitest::WriteTemp(
      "cli-test-bad-second.hex", "{DeviceType = VJV}\n:0100000055AA\n:00000001FF\n:0100000055AB\n:00000001FF\n");
  const struct {
    std::string path;
    std::vector<std::string> options;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {Sample("device.hex"), {}, 0, kPassed, ""},
      {Sample("vjv.hex"), {}, 0, kPassed, ""},
      {Sample("broken-checksum.hex"), {}, 1, kFailed, ""},
      // Line ends are no delimiters: the short end-of-file record takes them as its checksum.
      {Sample("broken-short-eof.hex"), {}, 1, kFailed, ""},
      {Sample("vjv.hex"), {"--second"}, 0, std::string("Second image:\n") + kPassed, ""},
      {badSecond, {}, 0, kPassed, ""},
      {badSecond, {"--second"}, 1, std::string("Second image:\n") + kFailed, ""},
      {Sample("device.hex"), {"--second"}, 1, "", "talvexupdate-cli: device.hex has no second image\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"test", c.path};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = Cli(args);
    // Several rows share a path, so the option count is printed too to tell them apart.
    EXPECT_EQ(result.status, c.status) << c.path << " " << c.options.size();
    EXPECT_EQ(result.out, c.out) << c.path << " " << c.options.size();
    EXPECT_EQ(result.err, c.err) << c.path << " " << c.options.size();
  }
}

TEST(CliRecords, OneLinePerRecordAsTheRecordViewShowsIt) {
  const auto result = Cli({"records", Sample("device.hex"), "--count", "2"});
  EXPECT_EQ(result.status, 0);
  // The columns are the 1-based record number, type name, byte count, address, checksum and the
  // data bytes separated by blanks.
  EXPECT_EQ(result.out,
            "1\tExt. Linear Address Record\t0x02\t0x0000\t0xFC\t00 FE\n"
            "2\tData Record\t0x10\t0x0000\t0xDB\tA5 EB 05 0F 39 CA 6C A8 47 0D AC C8 9E 3A 96 24\n");
}

TEST(CliRecords, DataKeepsTheFilesCaseAndTheListEndsAtItsEndOfFileRecord) {
  // The console sample is written in lower case; its last data record is at 0x0FF0.
  const std::string file = clitest::ReadText(Sample("console.hex"));
  const size_t at = file.find(":100ff000");
  ASSERT_NE(at, std::string::npos);
  std::string data;
  // Offset 9 skips the colon, count, address and type (1 + 2 + 4 + 2 characters); 16 data bytes
  // take 32 characters, so the checksum starts at 9 + 32 = 41.
  for (size_t i = 0; i < 32; i += 2) data += (i ? " " : "") + file.substr(at + 9 + i, 2);
  std::string checksum = file.substr(at + 41, 2);
  // The checksum column is expected in upper case, while the data column keeps the file's own
  // case.
  for (char& c : checksum) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ASSERT_NE(data, "");

  // --from also takes the =N form; record 257 is the end-of-file record, and no line comes after
  // it.
  const auto result = Cli({"records", Sample("console.hex"), "--from=256"});
  EXPECT_EQ(result.out, "256\tData Record\t0x10\t0x0FF0\t0x" + checksum + "\t" + data +
                            "\n257\tEnd of File Record\t0x00\t0x0000\t0xFF\t\n");
  // Without any a-f letters in the data, the case check above would prove nothing.
  EXPECT_NE(data.find_first_of("abcdef"), std::string::npos);
}

TEST(CliRecords, TheSecondListIsNotPartOfTheRecords) {
  const auto result = Cli({"records", Sample("vjv.hex"), "--from", "129"});
  EXPECT_EQ(result.out, "129\tEnd of File Record\t0x00\t0x0000\t0xFF\t\n");
}

// device.hex has 595 records: --from 595 gives one line, 596 is refused, and 590 with count 100 is
// clipped to records 590-595. Zero, a sign, a non-number or a missing value is refused with status
// 64.
TEST(CliRecords, RangeOptions) {
  const struct {
    std::vector<std::string> options;
    int status;
    int lines;
  } cases[] = {
      {{"--count", "0"}, 0, 0},
      {{"--from", "595"}, 0, 1},
      {{"--from", "590", "--count", "100"}, 0, 6},
      {{"--from", "596"}, 64, 0},
      {{"--from", "0"}, 64, 0},
      {{"--from", "-3"}, 64, 0},
      {{"--from", "+3"}, 64, 0},
      {{"--count", "x"}, 64, 0},
      {{"--from"}, 64, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"records", Sample("device.hex")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = Cli(args);
    EXPECT_EQ(result.status, c.status) << c.options[0];
    // Output lines are counted by line breaks, so refused rows must print nothing on stdout.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), c.lines) << c.options[0];
    if (c.status == 64) {
      EXPECT_NE(result.err.find("Usage: talvexupdate-cli records FILE [--from N] [--count M]\n"), std::string::npos);
    }
  }
}

}  // namespace
