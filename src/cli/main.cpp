/*
 * Hands the arguments after the program name, the standard streams and the terminal state to
 * RunCli, and exits with its status.
 */
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/interrupts.h"
#include "platform/system/terminal.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const CliTerminal terminal{&std::cin, platform::StandardInputIsTerminal(), &AwaitTerminalInput};
  return RunCli(args, std::cout, std::cerr, platform::StandardErrorIsTerminal(), terminal);
}
