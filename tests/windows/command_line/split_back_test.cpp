// A device's run on Windows splits its command line with the system's rules:
// every argument the runner quoted must come back from that split unchanged.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/windows_command_line.h"

namespace {

std::vector<std::string> SplitBySystem(const std::string& line) {
  const std::wstring wide(line.begin(), line.end());  // the cases are ASCII
  int count = 0;
  wchar_t** parts = CommandLineToArgvW(wide.c_str(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.emplace_back(parts[i], parts[i] + std::wcslen(parts[i]));
  LocalFree(parts);
  return args;
}

TEST(WindowsCommandLine, SplitsBackToTheSameArguments) {
  const std::string program = R"(C:\Program Files\TalvexUpdate\talvexupdate-cli.exe)";
  const std::vector<std::string> args = {
      "update", "--port", R"(\\.\COM12)", R"(C:\My Firmware\device.hex)", "--log", R"(C:\My Logs\)",
      R"(C:\two\\)", "", R"(say "hi")", R"(a\"b)", R"(a\\b c)", "tab\there", R"(\)", R"(")", R"(\\")"};
  std::vector<std::string> expected = args;
  expected.insert(expected.begin(), program);
  EXPECT_EQ(SplitBySystem(WindowsCommandLine(program, args)), expected);
}

}  // namespace
