#pragma once
// What every command of talvexupdate-cli shares: its context, its table
// entry, argument parsing and the document load.

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/exit_status.h"

class COVUpdateDoc;
class CliPrompter;
class LogTap;
class MainFormLink;
namespace platform {
class HeadlessHost;
}
class OVMemMap;


struct CliContext {
  std::ostream& out;
  std::ostream& err;
  COVUpdateDoc& doc;
  // The document's form: the console's progress channel with the Cancel of interrupts.
  MainFormLink& form;
  // Asks the questions of the document's boxes and dialogs.
  CliPrompter& prompter;
  // The document's message log as it is logged.
  LogTap& log;
  // The host the command line installed; null when a host of its own runs the commands.
  platform::HeadlessHost* host = nullptr;
};

struct CliCommand {
  const char* name;
  const char* usage;    // the arguments after the command's name
  const char* summary;
  int (*run)(CliContext& ctx, const std::vector<std::string>& args);
  // Talks to a device: Ctrl+C, SIGTERM and SIGHUP press Cancel (interrupts.h),
  // and output that cannot be written leaves the exit status to the operation.
  bool deviceOperation = false;
};

struct CliArgs {
  std::vector<std::string> positional;
  std::set<std::string> flags;
  std::map<std::string, std::string> values;  // the last value of each option
  std::map<std::string, std::vector<std::string>> everyValue;  // each option's values, in order
};

// "NAME USAGE", or just the name for a command without arguments.
std::string CommandLine(const CliCommand& command);

// The table of commands (commands.cpp).
const std::vector<const CliCommand*>& CliCommands();

// Splits args into positionals, the given flags and options with a value
// ("--from 5" or "--from=5"). False, with the reason, for anything else.
bool ParseCliArgs(const std::vector<std::string>& args, const std::set<std::string>& flags,
                  const std::set<std::string>& valued, CliArgs& parsed, std::string& error);
// Reports a usage error with the command's usage line; returns kExitUsage.
int UsageError(CliContext& ctx, const CliCommand& command, const std::string& problem);
// The document's own load of path, after what was written so far. A file that
// cannot be opened is named with the system's reason after the box's text.
// reason, when given, receives why it failed: the system's reason or the box's text.
bool LoadDocument(CliContext& ctx, const std::string& path, std::string* reason = nullptr);
// Checks a command's option values; returns the problem, or "" when they are usable.
using CliOptionCheck = std::function<std::string(const CliArgs&)>;
// Parses args expecting exactly one FILE, checks the options' values (a usage
// error comes before any load) and loads FILE through the document's own load;
// returns kExitOk, kExitUsage or kExitNoFile (its message already shown).
int LoadFileArgument(CliContext& ctx, const CliCommand& command, const std::vector<std::string>& args,
                     const std::set<std::string>& flags, const std::set<std::string>& valued, CliArgs& parsed,
                     const CliOptionCheck& checkOptions = {});
// The primary or second memory map, built under a progress run as the form does; nullptr when out of memory.
OVMemMap* BuildMemMap(CliContext& ctx, bool second);
// A decimal number of 0 or more; false for anything else.
bool ParseCount(const std::string& text, long long& value);
// One or two hexadecimal digits, as the memory view reads its fields; false otherwise.
bool ParseHexByte(const std::string& text, int& value);
