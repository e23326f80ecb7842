// Each command's arguments are declared once: the usage line, the command's
// --help, the program's --help (the manual page's source) and the parse must
// all agree with that declaration, and every usage error exits 64.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

using clitest::Cli;
using clitest::Sample;

// Names carry their value words, so "--from N" checks the option and how its value is named at
// once.
struct CommandOptionsCase {
  const char* command;
  std::vector<std::string> names;  // every argument and option, as its --help line starts
};

// Every command's full argument list; an option left out here is skipped by the help checks below.
const CommandOptionsCase kCommands[] = {
    {"info", {"FILE", "--json"}},
    {"test", {"FILE", "--second"}},
    {"records", {"FILE", "--from N", "--count M"}},
    {"dump", {"FILE", "--second", "--segment SS", "--page PP", "--raw"}},
    {"ports", {"--probe", "PORT", "--json"}},
    {"device", {"--port PORT", "--file FILE", "--yes", "--serial NUMBER", "--serial-optional", "--json"}},
    {"update",
     {"--port PORT", "FILE", "--mode device|console|matrix|unformatted", "--yes", "--force", "--serial NUMBER",
      "--serial-from LIST", "--serial-optional", "--patience N", "--log DIR", "--verbose", "--json"}},
    {"demo", {"FILE", "--mode device|console", "--line-baud RATE", "--print-simulator-args"}},
};

// The help text that follows "  NAME" on its line and the lines indented under it.
std::string HelpOf(const std::string& help, const std::string& name) {
  // A name either has its text after a blank on the same line, or stands alone with its text on
  // the lines below; the first form is tried first.
  const size_t at = help.find("\n  " + name + " ");
  const size_t alone = help.find("\n  " + name + "\n");
  size_t pos = at != std::string::npos ? at : alone;
  if (pos == std::string::npos) return {};
  // pos was at the newline: add 1 for it, 2 for the indent, then the name's length. For example,
  // "\n  --json print" leaves " print".
  pos += 3 + name.size();
  std::string text;
  std::istringstream lines(help.substr(pos));
  std::string line;
  bool first = true;
  // The first line is the rest of the name's own line at any indent; later lines need six leading
  // blanks, lose them, and join with one blank.
  while (std::getline(lines, line)) {
    // Continuation lines are indented beyond the names' column.
    if (!first && line.rfind("      ", 0) != 0) break;
    const size_t start = line.find_first_not_of(' ');
    // A blank remainder, as when the name stands alone, adds nothing and so puts no leading blank
    // into the text.
    if (start != std::string::npos) text += (text.empty() ? "" : " ") + line.substr(start);
    first = false;
  }
  return text;
}

// For each command, its usage line must open its --help, list every name and appear in the
// program's --help. Each name's text must run past ten characters and match the program's section
// for that command.
TEST(CliOptions, EveryOptionIsExplainedInItsCommandsHelpAndTheProgramsHelp) {
  const std::string programHelp = Cli({"--help"}).out;
  for (const CommandOptionsCase& c : kCommands) {
    SCOPED_TRACE(c.command);
    const auto help = Cli({c.command, "--help"});
    EXPECT_EQ(help.status, 0);
    // The usage line is the one the program's usage lists.
    const std::string usage = help.out.substr(0, help.out.find('\n') + 1);
    EXPECT_EQ(usage.rfind(std::string("Usage: talvexupdate-cli ") + c.command + " ", 0), 0u) << usage;
    EXPECT_NE(programHelp.find(usage.substr(std::string("Usage: ").size())), std::string::npos) << usage;
    for (const std::string& name : c.names) {
      SCOPED_TRACE(name);
      EXPECT_NE(usage.find(name), std::string::npos);
      const std::string text = HelpOf(help.out, name);
      EXPECT_GT(text.size(), 10u) << help.out;
      // The manual page is made from the program's --help: every option's meaning is there too.
      const std::string section = programHelp.substr(programHelp.find(std::string("\n") + c.command + " options:\n"));
      EXPECT_EQ(HelpOf(section, name), text);
    }
  }
}

// Pins the exact words for the serial list and the log folder, and only a key phrase for the other
// options.
TEST(CliOptions, UpdateHelpSaysWhatEveryOptionDoes) {
  const std::string help = Cli({"update", "--help"}).out;
  EXPECT_EQ(HelpOf(help, "--serial-from LIST"),
            "serial numbers for devices that have none: a text file, one per line; a number's line becomes a comment "
            "once the device confirms it");
  EXPECT_EQ(HelpOf(help, "--log DIR"), "each device's message log in its own file in DIR");
  EXPECT_NE(HelpOf(help, "--patience N").find("default 3"), std::string::npos);
  EXPECT_NE(HelpOf(help, "--serial-optional").find("Override 01"), std::string::npos);
  EXPECT_NE(HelpOf(Cli({"demo", "--help"}).out, "--line-baud RATE").find("bits per second"), std::string::npos);
}

// Spaced values, '=' values, the file placed after options, and a repeated option whose later
// value wins (--from 590 over 1, --count 2 over 9) must all print the same output.
TEST(CliOptions, ValuesTakeEitherFormAndTheLastOfTwoCounts) {
  const std::string file = Sample("device.hex");
  const auto spaced = Cli({"records", file, "--from", "590", "--count", "2"});
  const auto joined = Cli({"records", "--from=590", file, "--count=2"});
  const auto twice = Cli({"records", file, "--from=1", "--count", "9", "--from", "590", "--count=2"});
  EXPECT_EQ(spaced.status, 0);
  // Two newlines mean two records, starting from record 590.
  EXPECT_EQ(std::count(spaced.out.begin(), spaced.out.end(), '\n'), 2);
  EXPECT_EQ(joined.out, spaced.out);
  EXPECT_EQ(twice.out, spaced.out);
  // A value is taken as it stands, even one that looks like an option or a list.
  const auto odd = Cli({"update", "--port", "--yes", "/nonexistent/firmware.hex"});
  EXPECT_EQ(odd.status, 2) << odd.err;
  const auto bracketed = Cli({"info", "[a,b]"});
  EXPECT_EQ(bracketed.status, 2);
  EXPECT_NE(bracketed.err.find("cannot open [a,b]:"), std::string::npos) << bracketed.err;
}

// The file in these cases does not exist, so status 64 rather than 2 shows that the arguments are
// judged before loading; each text ends with that command's own usage line only.
TEST(CliOptions, UsageErrorsExit64WithTheProblemAndTheUsageLine) {
  const std::string missing = "/nonexistent/firmware.hex";
  const std::string update =
      "Usage: talvexupdate-cli update --port PORT... FILE [--mode device|console|matrix|unformatted] [--yes] "
      "[--force] [--serial NUMBER] [--serial-from LIST] [--serial-optional] [--patience N] [--log DIR] [--verbose] "
      "[--json]\n";
  const std::string ports = "Usage: talvexupdate-cli ports [--probe] [PORT...] [--json]\n";
  const struct {
    std::vector<std::string> args;
    std::string problem;
    std::string usage;
  } cases[] = {
      {{"update", missing}, "missing --port PORT", update},
      {{"update", "--port", "COM1"}, "missing FILE", update},
      {{"update", "--port", "COM1", missing, "--port"}, "option --port needs a value", update},
      {{"update", "--port=", missing}, "missing --port PORT", update},
      {{"update", "--bogus", "--port", "COM1", missing}, "unknown option --bogus", update},
      {{"update", "--port", "COM1", missing, "--yes=no"}, "unknown option --yes=no", update},
      {{"update", "--port", "COM1", missing, "-y"}, "unknown option -y", update},
      {{"update", "--port", "COM1", missing, "--yes="}, "unknown option --yes=", update},
      {{"update", "--port", "COM1", missing, "--json=true"}, "unknown option --json=true", update},
      // Checked before the file is loaded.
      {{"update", "--port", "COM1", missing, "--patience", "x"}, "--patience takes a number of 0 or more", update},
      {{"update", "--port", "COM1", missing, "--mode", "flash"}, "--mode takes device, console, matrix or unformatted",
       update},
      {{"update", "--port", "COM1", "--port", "COM2", missing, "--serial", "12345678"},
       "--serial takes one device's number: with several --port give --serial-from LIST", update},
      {{"update", "--port", "COM1", "--port", "COM1", missing}, "--port COM1 is given twice", update},
      {{"update", "--port", "COM1", missing, "--serial", "12345678", "--serial-from", "list.txt"},
       "--serial and --serial-from exclude each other", update},
      {{"ports", "--json"}, "--json goes with --probe", ports},
      {{"device", "--port", "COM1", "--port"}, "option --port needs a value",
       "Usage: talvexupdate-cli device --port PORT [--file FILE] [--yes] [--serial NUMBER] [--serial-optional] "
       "[--json]\n"},
      {{"demo", "a.hex", "b.hex"}, "one FILE only",
       "Usage: talvexupdate-cli demo [FILE] [--mode device|console] [--line-baud RATE] [--print-simulator-args]\n"},
      {{"demo", "--line-baud", "0"}, "--line-baud takes a rate above 0",
       "Usage: talvexupdate-cli demo [FILE] [--mode device|console] [--line-baud RATE] [--print-simulator-args]\n"},
      {{"test", Sample("device.hex"), "--second", "--help"}, "unknown option --help",
       "Usage: talvexupdate-cli test FILE [--second]\n"},
  };
  // SCOPED_TRACE tags each failure with the command and the expected problem.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.problem);
    const auto result = Cli(c.args);
    EXPECT_EQ(result.status, 64);
    EXPECT_EQ(result.err, "talvexupdate-cli: " + c.problem + "\n" + c.usage);
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
