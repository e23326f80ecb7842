// A device's run on Windows gets its arguments back from one command line:
// each must come back exactly as the runner had it, whatever blanks, quotes
// and backslashes a path or a serial number holds.
#include <gtest/gtest.h>

#include "cli/windows_command_line.h"

namespace {

struct QuotingCase {
  const char* arg;
  const char* quoted;
};

TEST(QuoteWindowsArgument, GivesWhatTheChildSplitsBackToTheSameArgument) {
  const QuotingCase cases[] = {
      {"update", "update"},
      {R"(C:\firmware\device.hex)", R"(C:\firmware\device.hex)"},
      {R"(\\.\COM12)", R"(\\.\COM12)"},
      {"", R"("")"},
      {R"(C:\My Firmware\device.hex)", R"("C:\My Firmware\device.hex")"},
      // Backslashes before the closing quote would escape it.
      {R"(C:\My Logs\)", R"("C:\My Logs\\")"},
      {R"(C:\My Logs\\)", R"("C:\My Logs\\\\")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(a\"b)", R"("a\\\"b")"},
      {R"(a\\b c)", R"("a\\b c")"},
      {"tab\there", "\"tab\there\""},
      {"line\nend", "\"line\nend\""},
  };
  for (const QuotingCase& c : cases) EXPECT_EQ(QuoteWindowsArgument(c.arg), c.quoted) << c.arg;
}

TEST(WindowsCommandLine, QuotesTheProgramAndJoinsTheArguments) {
  EXPECT_EQ(WindowsCommandLine(R"(C:\Program Files\TalvexUpdate\talvexupdate-cli.exe)",
                               {"update", "--port", "COM3", R"(D:\bench 2\device.hex)", "--serial-from", ""}),
            R"("C:\Program Files\TalvexUpdate\talvexupdate-cli.exe" update --port COM3 "D:\bench 2\device.hex" --serial-from "")");
}

}  // namespace
