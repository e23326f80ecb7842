// --serial NUMBER: only what the device can keep as its serial number gets
// past the command line, and a number it cannot keep is a usage error before
// anything is loaded or opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

using clitest::Cli;

struct SerialCase {
  const char* name;
  std::string number;
  const char* problem;  // nullptr: accepted
};

const SerialCase kCases[] = {
    {"eight digits", "12345678", nullptr},
    {"twelve characters", "TV-0000042AB", nullptr},
    {"inner and leading blanks", "  AB 12 34", nullptr},
    {"punctuation", "#1/2-3_4.5~", nullptr},
    {"seven characters", "1234567", "--serial takes 8 to 12 characters, not 7"},
    {"thirteen characters", "1234567890123", "--serial takes 8 to 12 characters, not 13"},
    // The device reads a first byte of 0xFF as no serial number at all.
    {"first byte FF", "\xFF" "1234567", "--serial takes printable ASCII characters only (letters, digits, punctuation and blanks)"},
    {"a tab", "1234\t678", "--serial takes printable ASCII characters only (letters, digits, punctuation and blanks)"},
    {"a line break", "12345678\n", "--serial takes printable ASCII characters only (letters, digits, punctuation and blanks)"},
    {"DEL", "1234567\x7F", "--serial takes printable ASCII characters only (letters, digits, punctuation and blanks)"},
    // Eight characters but ten bytes: the device keeps bytes.
    {"non-ASCII letters", "\xC3\x84\xC3\x96" "345678", "--serial takes printable ASCII characters only (letters, digits, punctuation and blanks)"},
    {"blanks only", "         ", "--serial cannot be blanks only"},
};

TEST(CliSerialOption, TakesOnlyWhatTheDeviceCanKeepBeforeAnyLoadOrOpen) {
  const std::string missingFile = "/nonexistent/firmware.hex";
  const std::string missingPort = "/nonexistent/tty";
  for (const SerialCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::vector<std::string>> commands = {
        {"device", "--port", missingPort, "--file", missingFile, "--yes", "--serial", c.number},
        {"update", "--port", missingPort, missingFile, "--yes", "--serial", c.number},
    };
    for (const auto& args : commands) {
      SCOPED_TRACE(args[0]);
      const auto result = Cli(args);
      if (c.problem == nullptr) {
        // Accepted: the run goes on to the file, which is missing.
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_EQ(result.err.find("--serial"), std::string::npos) << result.err;
      } else {
        EXPECT_EQ(result.status, 64);
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), std::string("talvexupdate-cli: ") + c.problem);
        EXPECT_EQ(result.err.find("Failed to open document."), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
      }
    }
  }
}

}  // namespace
