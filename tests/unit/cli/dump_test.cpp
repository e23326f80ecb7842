/*
 * Runs the dump subcommand, which prints one segment or one page of a hex file's image. By default
 * the output is a tab-separated grid of row addresses and bytes; with --raw it is the bare bytes.
 * GridBytes reads a grid back into bytes, checking the header and every row address on the way.
 * The result is compared with SegmentImage, which builds the expected bytes from the file's text
 * independently of the program. Further tests cover the plain error and status 1 for a segment or
 * second image the file lacks, and the usage text with status 64 for a malformed --segment or
 * --page value.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "cli_fixture.h"

namespace {

using clitest::Bytes;
using clitest::Cli;
using clitest::Sample;
using clitest::SegmentImage;

// Each grid starts with this header: a tab before each of the 16 column offsets, 0x00 to 0x0F.
constexpr const char* kHeader = "Address:\t0x00\t0x01\t0x02\t0x03\t0x04\t0x05\t0x06\t0x07\t0x08\t0x09\t0x0A\t0x0B\t0x0C\t0x0D\t0x0E\t0x0F\n";

// Reads a grid back into its bytes, checking each row's address on the way.
std::vector<uint8_t> GridBytes(const std::string& grid, int segment, int firstPage) {
  std::istringstream lines(grid);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line + "\n", kHeader);
  std::vector<uint8_t> bytes;
  for (int row = 0; std::getline(lines, line); ++row) {
    char address[16];
    // Each row holds 16 bytes, so row r has page firstPage + r/16 and offset (r % 16) * 16. For
    // example, row 17 from page 0 of segment FF is addressed 0xFF0110.
    std::snprintf(address, sizeof address, "0x%02X%02X%02X", segment, firstPage + row / 16, row % 16 * 16);
    EXPECT_EQ(line.substr(0, 8), address);
    // After the 8-character address, each cell takes 3 characters: a tab and two hex digits.
    for (size_t at = 8; at < line.size(); at += 3) {
      EXPECT_EQ(line[at], '\t');
      bytes.push_back(static_cast<uint8_t>(std::stoi(line.substr(at + 1, 2), nullptr, 16)));
    }
  }
  return bytes;
}

TEST(CliDump, APageIsTheMemoryViewsGrid) {
  const auto result = Cli({"dump", Sample("console.hex"), "--page", "0"});
  EXPECT_EQ(result.status, 0);
  // The file's first record, lower case in the file, upper case in the grid.
  EXPECT_EQ(result.out.substr(0, result.out.find('\n', std::string(kHeader).size()) + 1),
            std::string(kHeader) + "0xFF0000\t97\tBA\t9C\tC7\t42\t7D\t5D\tF3\tD0\tA8\t9E\t0A\tEE\t88\t97\tEA\n");
  // One page is 256 bytes, which gives the header plus 16 rows of 16 bytes.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 17);
}

TEST(CliDump, GridAndRawShowTheImageTheFileMakes) {
  const struct {
    const char* sample;
    std::vector<std::string> options;
    int segment;
    int page;  // -1: the whole segment
    int image;
  } cases[] = {
      {"console.hex", {}, 0xFF, -1, 0},
      {"device.hex", {"--segment", "FE"}, 0xFE, -1, 0},
      {"device.hex", {"--page", "80"}, 0xFF, 0x80, 0},
      {"device.hex", {"--segment", "0xfe", "--page", "3"}, 0xFE, 0x03, 0},
      {"vwt.hex", {"--segment", "2", "--page", "01"}, 0x02, 0x01, 0},
      {"vjv.hex", {"--second", "--page", "40"}, 0xFF, 0x40, 1},
      {"vjv.hex", {"--second"}, 0xFF, -1, 1},
  };
  for (const auto& c : cases) {
    // Bytes that no data record of that segment and image sets stay 0 in the expected image.
    const std::vector<uint8_t> image = SegmentImage(clitest::ReadText(Sample(c.sample)), c.segment, c.image);
    const std::vector<uint8_t> expected =
        c.page < 0 ? image : std::vector<uint8_t>(image.begin() + c.page * 256, image.begin() + c.page * 256 + 256);
    std::vector<std::string> args = {"dump", Sample(c.sample)};
    args.insert(args.end(), c.options.begin(), c.options.end());

    const auto grid = Cli(args);
    EXPECT_EQ(grid.status, 0) << c.sample << " " << c.segment;
    EXPECT_EQ(GridBytes(grid.out, c.segment, c.page < 0 ? 0 : c.page), expected) << c.sample << " " << c.segment;

    // --raw writes the same bytes to standard output and nothing to standard error.
    args.push_back("--raw");
    const auto raw = Cli(args);
    EXPECT_EQ(raw.status, 0);
    EXPECT_EQ(Bytes(raw.out), expected) << c.sample << " " << c.segment;
    EXPECT_EQ(raw.err, "");
  }
}

TEST(CliDump, ASegmentOrImageTheFileDoesNotHaveIsSaidPlainly) {
  const struct {
    const char* sample;
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {"console.hex", {"--segment", "03"}, "segment 03 is not in console.hex (its segments: FF)"},
      {"vwt.hex", {}, "segment FF is not in vwt.hex (its segments: 00 01 02)"},  // the default segment FF
      {"device.hex", {"--segment", "00", "--raw"}, "segment 00 is not in device.hex (its segments: FE FF)"},
      {"vjv.hex", {"--second", "--segment", "fe"}, "segment FE is not in the second image of vjv.hex (its segments: FF)"},
      {"console.hex", {"--second"}, "console.hex has no second image"},
      {"console.hex", {"--second", "--segment", "FF", "--page", "0"}, "console.hex has no second image"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"dump", Sample(c.sample)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = Cli(args);
    EXPECT_EQ(result.status, 1) << c.sample;
    EXPECT_EQ(result.err, std::string("talvexupdate-cli: ") + c.message + "\n") << c.sample;
    EXPECT_EQ(result.out, "") << c.sample;
  }
}

TEST(CliDump, SegmentAndPageMustBeOneOrTwoHexDigits) {
  for (const std::string option : {"--segment", "--page"}) {
    // Rejected values: a sign, a non-hex digit, three digits, an empty value, a bare "0x" and a
    // leading space. A "0x" prefix followed by digits is accepted, as "0xfe" shows above.
    for (const std::string value : {"-1", "G0", "100", "", "0x", "+1", " 1"}) {
      const auto result = Cli({"dump", Sample("console.hex"), option, value});
      // A malformed value gives status 64, nothing on standard output, and the command's usage
      // line on standard error.
      EXPECT_EQ(result.status, 64) << option << " '" << value << "'";
      EXPECT_EQ(result.out, "");
      EXPECT_NE(result.err.find("Usage: talvexupdate-cli dump FILE [--second] [--segment SS] [--page PP] [--raw]\n"),
                std::string::npos);
    }
  }
}

}  // namespace
