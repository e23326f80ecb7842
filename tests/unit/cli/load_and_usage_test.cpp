/*
 * Runs the command-line program through the fixture's Cli helper and checks its status and both
 * streams. A loading failure gives 2, with a message on the error stream and nothing on standard
 * output. Usage errors give 64. --help and --version give 0, with their text on standard output.
 * Cli's second argument turns the progress bar on, and the progress tests read the bar's carriage
 * returns and line-clearing escape from the error stream.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_fixture.h"

namespace {

using clitest::Cli;
using clitest::Sample;

// Six failing paths times four file commands make 24 runs, and each must give the same text; the
// streamed command and path name the failing pair.
TEST(CliLoad, AFileThatCannotBeLoadedIsReportedByEveryCommand) {
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {Sample("broken-empty.hex"), "Unexpected file format.\n"},
      {Sample("broken-no-records.hex"), "Unexpected file format.\n"},
      {Sample("broken-no-eof.hex"), "Unexpected file format.\n"},
      {Sample("broken-vjv-second.hex"), "Unexpected file format.\n"},
      // The box's fixed text, then the path and the system's reason.
      {Sample("no-such-file.hex"),
       "Failed to open document.\ntalvexupdate-cli: cannot open " + Sample("no-such-file.hex") +
           ": No such file or directory\n"},
      {std::string(TALVEX_SOURCE_DIR) + "/samples",
       "Failed to open document.\ntalvexupdate-cli: cannot open " + std::string(TALVEX_SOURCE_DIR) +
           "/samples: Is a directory\n"},
  };
  for (const auto& c : cases) {
    for (const char* command : {"info", "test", "records", "dump"}) {
      const auto result = Cli({command, c.path});
      EXPECT_EQ(result.status, 2) << command << " " << c.path;
      EXPECT_EQ(result.err, c.message) << command << " " << c.path;
      EXPECT_EQ(result.out, "") << command << " " << c.path;
    }
  }
}

// With /dev/null as the port, the missing file is the only failure, and the port commands must
// report it exactly as the file commands do.
TEST(CliLoad, TheDeviceCommandsNameAFileThatCannotBeOpenedToo) {
  const std::string missing = Sample("no-such-file.hex");
  const std::string expected =
      "Failed to open document.\ntalvexupdate-cli: cannot open " + missing + ": No such file or directory\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"update", "--port", "/dev/null", missing}, {"device", "--port", "/dev/null", "--file", missing},
        {"demo", missing}}) {
    const auto result = Cli(args);
    EXPECT_EQ(result.status, 2) << args[0];
    EXPECT_EQ(result.err, expected) << args[0];
  }
}

// A case's text is compared whole when it holds a usage line; otherwise the program printed its
// full usage, which is checked by its start, its end and one inner line.
TEST(CliUsage, UsageErrorsExit64WithAUsageLine) {
  const std::string file = Sample("device.hex");
  const struct {
    std::vector<std::string> args;
    const char* err;  // the whole text, or its first line when the rest is the full usage
  } cases[] = {
      {{"info"}, "talvexupdate-cli: missing FILE\nUsage: talvexupdate-cli info FILE [--json]\n"},
      {{"info", file, file}, "talvexupdate-cli: one FILE only\nUsage: talvexupdate-cli info FILE [--json]\n"},
      {{"test", file, "--json"}, "talvexupdate-cli: unknown option --json\nUsage: talvexupdate-cli test FILE [--second]\n"},
      {{"info", file, "--json=1"}, "talvexupdate-cli: unknown option --json=1\nUsage: talvexupdate-cli info FILE [--json]\n"},
      {{"records", file, "--count"},
       "talvexupdate-cli: option --count needs a value\nUsage: talvexupdate-cli records FILE [--from N] [--count M]\n"},
      // Usage is checked before the file is loaded: a missing file does not hide a bad option.
      {{"records", "/nonexistent.hex", "--from", "x"},
       "talvexupdate-cli: --from needs a record number of 1 or more\nUsage: talvexupdate-cli records FILE [--from N] "
       "[--count M]\n"},
      {{"dump", "/nonexistent.hex", "--page", "1G"},
       "talvexupdate-cli: --page needs one or two hexadecimal digits\nUsage: talvexupdate-cli dump FILE [--second] "
       "[--segment SS] [--page PP] [--raw]\n"},
      {{"flash", file}, "talvexupdate-cli: unknown command 'flash'\n"},
      {{"--help", "info"}, "talvexupdate-cli: unknown command '--help'\n"},
      {{}, nullptr},
  };
  for (const auto& c : cases) {
    const auto result = Cli(c.args);
    EXPECT_EQ(result.status, 64);
    EXPECT_EQ(result.out, "");
    // A null err is the no-argument case. For example, {"flash", file} has no "Usage:", so the
    // expected start is its problem line followed at once by the info usage line.
    if (c.err != nullptr && std::string(c.err).find("Usage:") != std::string::npos) {
      EXPECT_EQ(result.err, c.err);
    } else {
      // The full usage: every command's line, the first and the last fixed.
      const std::string first = std::string(c.err == nullptr ? "" : c.err) + "Usage: talvexupdate-cli info FILE [--json]\n";
      const std::string last = "  or:  talvexupdate-cli --help | --version\n";
      EXPECT_EQ(result.err.substr(0, first.size()), first);
      // Stops the case before substr gets a start past the end of the text, which would throw.
      ASSERT_GE(result.err.size(), last.size());
      EXPECT_EQ(result.err.substr(result.err.size() - last.size()), last);
      EXPECT_NE(result.err.find("  or:  talvexupdate-cli dump FILE [--second] [--segment SS] [--page PP] [--raw]\n"),
                std::string::npos);
    }
  }
}

TEST(CliUsage, HelpAndVersion) {
  const auto help = Cli({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with start 0 matches only at position 0, so this checks how the help begins.
  EXPECT_EQ(help.out.rfind("Usage: talvexupdate-cli info FILE [--json]\n", 0), 0u);
  EXPECT_NE(help.out.find("64 usage error"), std::string::npos);
  const auto version = Cli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("talvexupdate-cli ", 0), 0u);
  const auto command = Cli({"demo", "--help"});
  EXPECT_EQ(command.status, 0);
  // The usage line and the summary, then every argument and option with its meaning.
  const std::string head =
      "Usage: talvexupdate-cli demo [FILE] [--mode device|console] [--line-baud RATE] [--print-simulator-args]\n"
      "Update a simulated device from FILE (the bundled device sample by default) and compare its image\n\n";
  EXPECT_EQ(command.out.substr(0, head.size()), head);
  const size_t option = command.out.find("\n  --line-baud RATE ");
  EXPECT_NE(option, std::string::npos) << command.out;
  // find("pace") gives the first occurrence anywhere, so equal positions mean the --line-baud
  // explanation holds the first "pace" in the text.
  EXPECT_EQ(command.out.find("pace the simulated line at RATE bits per second", option), command.out.find("pace"));
}

// Without the bar nothing goes to the error stream; with it, test draws the loading and testing
// bars there.
TEST(CliProgress, DrawnOnlyWhenAskedFor) {
  const auto quiet = Cli({"info", Sample("device.hex")}, false);
  EXPECT_EQ(quiet.err, "");

  const auto drawn = Cli({"test", Sample("device.hex")}, true);
  EXPECT_EQ(drawn.status, 0);
  EXPECT_NE(drawn.err.find("\rLoading Hex File... ["), std::string::npos);
  EXPECT_NE(drawn.err.find("\rTesting Hex file... [#"), std::string::npos);
  EXPECT_NE(drawn.err.find("#] 100%"), std::string::npos);
  // '#.]' at 100% would be a full count shown over a bar whose last cell is still empty.
  EXPECT_EQ(drawn.err.find("#.] 100%"), std::string::npos);
  // Each run clears its line, so the bar never mixes with what follows.
  EXPECT_EQ(drawn.err.substr(drawn.err.size() - 4), "\r\033[K");

  const auto dump = Cli({"dump", Sample("device.hex"), "--raw", "--page", "0"}, true);
  EXPECT_NE(dump.err.find("\rCreating Memory Map from Hex File... ["), std::string::npos);
  // With --raw and --page 0, exactly 256 bytes reach standard output while the bar stays on the
  // error stream.
  EXPECT_EQ(dump.out.size(), 256u);
}

// '\r' and the ESC [K erase-to-end-of-line sequence must come right before the message, so the
// message starts on an empty line.
TEST(CliProgress, AFailedLoadClearsTheBarBeforeItsMessage) {
  const auto result = Cli({"info", Sample("broken-no-eof.hex")}, true);
  EXPECT_EQ(result.status, 2);
  const std::string tail = "\r\033[KUnexpected file format.\n";
  ASSERT_GE(result.err.size(), tail.size());
  EXPECT_EQ(result.err.substr(result.err.size() - tail.size()), tail);
}

}  // namespace
