/*
 * Lists the commands once, in one macro. That list both declares each CliCommand defined elsewhere
 * and fills the table that CliCommands returns.
 */
#include "cli/command.h"

// One line per command; each is defined in its own cmd_<name>.cpp.
#define TALVEX_CLI_COMMANDS(X) \
  X(kInfoCommand)              \
  X(kTestCommand)              \
  X(kRecordsCommand)           \
  X(kDumpCommand)              \
  X(kPortsCommand)             \
  X(kDeviceCommand)             \
  X(kUpdateCommand)             \
  X(kDemoCommand)

#define TALVEX_DECLARE_COMMAND(command) extern const CliCommand command;
TALVEX_CLI_COMMANDS(TALVEX_DECLARE_COMMAND)

const std::vector<const CliCommand*>& CliCommands() {
#define TALVEX_COMMAND_ENTRY(command) &command,
  // A function-local static: built on the first call, in the macro's order, and shared by every
  // later call.
  static const std::vector<const CliCommand*> commands = {TALVEX_CLI_COMMANDS(TALVEX_COMMAND_ENTRY)};
  return commands;
}
