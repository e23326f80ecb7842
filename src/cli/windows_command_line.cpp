#include "cli/windows_command_line.h"

std::string QuoteWindowsArgument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there each is doubled, and one more escapes the quote.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // Before the closing quote they are doubled too, so that it still closes.
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

std::string WindowsCommandLine(const std::string& program, const std::vector<std::string>& args) {
  // The program's name is split by other rules (up to the next quote, no
  // escapes): a path cannot hold a quote, so quotes around it suffice.
  std::string line = "\"" + program + "\"";
  for (const std::string& arg : args) line += " " + QuoteWindowsArgument(arg);
  return line;
}
