/*
 * Turns the argument list into a ProgramCommandLine in one left-to-right pass, and builds the
 * usage and help texts. --help, -h and --version return at once with every other field empty; an
 * unknown option switches to Usage, after which later arguments are only checked for those two.
 * --shell-open takes its file from the next argument or after '='.
 */
#include "app/command_line.h"

namespace {
constexpr const char* kShellOpen = "--shell-open";
}

ProgramCommandLine ParseProgramCommandLine(const std::vector<std::string>& args) {
  ProgramCommandLine line;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Checked before the Usage skip, so {"--bogus", "-h"} still gives Help.
    if (arg == "--help" || arg == "-h") return ProgramCommandLine{ProgramCommandLine::Action::Help, {}, {}, {}};
    if (arg == "--version") return ProgramCommandLine{ProgramCommandLine::Action::Version, {}, {}, {}};
    // Skipping the rest keeps problem at the first fault found.
    if (line.action == ProgramCommandLine::Action::Usage) continue;  // still looking for --help
    std::string file;
    if (arg == kShellOpen) {
      // The desktop entry's "--shell-open %f" started from a menu, with no file to
      // pass, ends in the bare option: a start without a request.
      if (i + 1 == args.size()) continue;
      // The next argument is taken whatever it is: "--shell-open --help" makes --help the file and
      // never shows help.
      file = args[++i];
    } else if (arg.rfind(std::string(kShellOpen) + "=", 0) == 0) {
      // Skips the option name and the '='; "--shell-open=" alone yields an empty file.
      file = arg.substr(std::char_traits<char>::length(kShellOpen) + 1);
    } else if (arg.size() > 1 && arg[0] == '-') {
      line.action = ProgramCommandLine::Action::Usage;
      line.problem = "unknown option " + arg;
      continue;
    } else {
      // A lone "-" lands here too, as options need at least two characters.
      line.ignoredFiles.push_back(arg);
      continue;
    }
    // An empty name, from "--shell-open=" or an empty next argument, is no request.
    if (file.empty()) continue;
    // The desktop passes one file per request (%f); two would leave one unopened unseen.
    if (!line.shellOpen.empty()) {
      line.action = ProgramCommandLine::Action::Usage;
      line.problem = "option --shell-open takes one FILE";
      continue;
    }
    line.shellOpen = file;
  }
  return line;
}

std::string ProgramUsageText() {
  return "Usage: talvexupdate [--shell-open FILE]\n"
         "  or:  talvexupdate --help | --version\n";
}

std::string ProgramHelpText() {
  // Help starts with the usage text, so a change there shows in both.
  return ProgramUsageText() +
         "\n"
         "The desktop firmware update tool for serial-attached Talvex, Orvane II and Pellmar\n"
         "devices. It starts with no file loaded: open a firmware file (.hex) with File > Open\n"
         "or Load Hex File, from the recent-file list, or by dropping it on the window. A file\n"
         "named on the command line is not opened.\n"
         "\n"
         "Options:\n"
         "  --shell-open FILE  open FILE as the desktop's open request, through the same path\n"
         "                     as File > Open (the desktop entry opens firmware files so);\n"
         "                     without a FILE the program starts empty\n"
         "  -h, --help         print this help and exit\n"
         "  --version          print the version and exit\n"
         "\n"
         "The toolkit's own options, such as -platform offscreen, are taken as well.\n"
         "\n"
         "Environment:\n"
         "  TALVEXUPDATE_COM1 to TALVEXUPDATE_COM4\n"
         "                     the device a port name opens (default /dev/ttyS0 to\n"
         "                     /dev/ttyS3); the [Ports] section of the settings file\n"
         "                     ~/.config/TalvexUpdate/TalvexUpdate.ini does the same,\n"
         "                     and the environment wins over it\n";
}
