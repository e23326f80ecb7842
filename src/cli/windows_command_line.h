#pragma once
// A child's command line on Windows is one string, which the child's runtime
// splits again (CommandLineToArgvW's rules). Kept free of Windows so that the
// rules are tested on every system.

#include <string>
#include <vector>

// arg as one argument of a command line: unchanged when it has no blank and
// no quote, otherwise in quotes, with the backslashes before a quote (and
// before the closing quote) doubled and the quote escaped.
std::string QuoteWindowsArgument(const std::string& arg);

// program and args joined, each quoted as needed.
std::string WindowsCommandLine(const std::string& program, const std::vector<std::string>& args);
