/*
 * Checks ParseProgramCommandLine against a table of argument lists, and checks how the help text
 * opens and what it says. Each row gives the expected action, the file taken from the shell-open
 * option, the bare files left unopened and the problem text. Each row runs as its own test, named
 * after the row.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = ProgramCommandLine::Action;

// One argument list and everything the parse must give for it. args holds only the arguments, so
// the "a.hex" at index 0 in the second row is already a file.
struct Case {
  const char* name;
  std::vector<std::string> args;
  Action action;
  std::string shellOpen;
  std::vector<std::string> ignored;
  std::string problem;
};
// A failing row is printed by its name instead of a dump of its fields.
void PrintTo(const Case& row, std::ostream* os) { *os << row.name; }

class ProgramCommandLineParse : public ::testing::TestWithParam<Case> {};

// All four results are compared, so a row also pins down what must stay empty, such as the problem
// text on a good line.
TEST_P(ProgramCommandLineParse, GivesTheActionTheRequestAndTheFilesNotOpened) {
  const Case& c = GetParam();
  const ProgramCommandLine line = ParseProgramCommandLine(c.args);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.shellOpen, c.shellOpen);
  EXPECT_EQ(line.ignoredFiles, c.ignored);
  EXPECT_EQ(line.problem, c.problem);
}

// The last argument names each instance after its row's name field, so those names must be
// distinct and usable as test names.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProgramCommandLineParse,
    ::testing::Values(
        Case{"Nothing", {}, Action::Run, "", {}, ""},
        Case{"ABareFileIsNotOpened", {"a.hex"}, Action::Run, "", {"a.hex"}, ""},
        Case{"ShellOpen", {"--shell-open", "a.hex"}, Action::Run, "a.hex", {}, ""},
        Case{"ShellOpenWithEquals", {"--shell-open=/tmp/a b.hex"}, Action::Run, "/tmp/a b.hex", {}, ""},
        Case{"ShellOpenAndABareFile", {"b.hex", "--shell-open", "a.hex"}, Action::Run, "a.hex", {"b.hex"}, ""},
        // The desktop entry started from a menu: its %f expands to nothing.
        Case{"ShellOpenWithoutFile", {"--shell-open"}, Action::Run, "", {}, ""},
        Case{"ShellOpenEmpty", {"--shell-open="}, Action::Run, "", {}, ""},
        Case{"TwoShellOpens",
             {"--shell-open", "a.hex", "--shell-open", "b.hex"},
             Action::Usage,
             "a.hex",
             {},
             "option --shell-open takes one FILE"},
        Case{"UnknownOption", {"--open", "a.hex"}, Action::Usage, "", {}, "unknown option --open"},
        Case{"Help", {"--help"}, Action::Help, "", {}, ""},
        Case{"ShortHelp", {"-h"}, Action::Help, "", {}, ""},
        Case{"Version", {"--version"}, Action::Version, "", {}, ""},
        // Before the toolkit has taken its options out, they must not hide --help.
        Case{"HelpAfterToolkitOptions", {"-platform", "offscreen", "--help"}, Action::Help, "", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramHelp, NamesTheShellOpenOptionAndThatABareFileIsNotOpened) {
  const std::string help = ProgramHelpText();
  // rfind starting at 0 can only match at position 0, so this checks that the help text begins
  // with the usage text.
  EXPECT_EQ(help.rfind(ProgramUsageText(), 0), 0u);
  EXPECT_NE(help.find("  --shell-open FILE  open FILE as the desktop's open request"), std::string::npos);
  EXPECT_NE(help.find("A file\nnamed on the command line is not opened."), std::string::npos);
}

}  // namespace
