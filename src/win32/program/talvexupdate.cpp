// The desktop program on Windows: the application object on the Win32 host,
// started with an empty document. A file named on the command line is not
// opened; files open by File > Open, Load Hex File, the recent-file list, by
// dropping them on the window and by the shell's open request
// (--shell-open FILE, which the installed file association passes).

#include "win32/system.h"
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "ui/main_windows.h"
#include "win32/text.h"
#include "win32/win32_host.h"

namespace {
constexpr int kExitUsage = 64;

std::vector<std::string> Arguments() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(win32::Utf8(wide[i]));
  LocalFree(wide);
  return args;
}

// A windowed program has no console of its own: it writes to the one it was
// started from, or shows the text in a box when there is none.
void Print(const std::string& text, DWORD which) {
  HANDLE out = GetStdHandle(which);
  if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
    out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD written = 0;
  if (out == nullptr || out == INVALID_HANDLE_VALUE ||
      !WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
    MessageBoxW(nullptr, win32::Wide(text).c_str(), L"TalvexUpdate",
                MB_OK | (which == STD_ERROR_HANDLE ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
  }
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const ProgramCommandLine commandLine = ParseProgramCommandLine(Arguments());
  switch (commandLine.action) {
    case ProgramCommandLine::Action::Help: Print(ProgramHelpText(), STD_OUTPUT_HANDLE); return 0;
    case ProgramCommandLine::Action::Version:
      Print(std::string("talvexupdate ") + TALVEX_VERSION + "\n", STD_OUTPUT_HANDLE);
      return 0;
    case ProgramCommandLine::Action::Usage:
      Print("talvexupdate: " + commandLine.problem + "\n" + ProgramUsageText(), STD_ERROR_HANDLE);
      return kExitUsage;
    case ProgramCommandLine::Action::Run: break;
  }
  for (const std::string& file : commandLine.ignoredFiles) Print(IgnoredFileText(file), STD_ERROR_HANDLE);

  win32::Win32Host host;
  return RunDesktopProgram(host, commandLine);
}
