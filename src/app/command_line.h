#pragma once
// The desktop program's command line. The program starts with an empty
// document whatever the command line names: a bare file is not opened. The
// desktop hands a file over as its open request instead, --shell-open FILE,
// which opens through the same gated path as File > Open.

#include <string>
#include <vector>

struct ProgramCommandLine {
  enum class Action { Run, Help, Version, Usage };
  Action action = Action::Run;
  // The desktop's open request; empty when there is none.
  std::string shellOpen;
  // Files named bare, which are not opened.
  std::vector<std::string> ignoredFiles;
  // What is wrong, with Action::Usage.
  std::string problem;
};

// args without the program name. --help (-h) and --version win over anything
// else, so they can be answered before the toolkit has taken its own options
// (-platform and the like) out of the list.
ProgramCommandLine ParseProgramCommandLine(const std::vector<std::string>& args);

std::string ProgramUsageText();
std::string ProgramHelpText();
