#include <windows.h>

#include "platform/terminal.h"

namespace platform {

namespace {
// Only a console has a console mode; _isatty would also take NUL and any other
// character device for a terminal.
bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}
}  // namespace

bool StandardInputIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }
bool StandardErrorIsTerminal() { return IsConsole(STD_ERROR_HANDLE); }

}  // namespace platform
