#pragma once
// talvexupdate-cli: the desktop program's file checks and device operations from
// the command line (a firmware file's contents, ports, device information, the
// update, and the demonstration against the simulator).

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// Where the answers to questions come from: in (may be null), and whether it is
// a terminal. Without one, questions are answered No unless --yes says Yes.
struct CliTerminal {
  std::istream* in = nullptr;
  bool interactive = false;
  // Waits until in has a line to read; false when the wait was interrupted.
  // None: in is read at once (a stream that never blocks).
  bool (*awaitInput)() = nullptr;
};

// Runs one command line (without the program name). Output goes to out; the
// command line's own errors, the texts of the document's message boxes and,
// when drawProgress is set (the caller passes it only when standard error is
// a terminal), the progress bar go to err. Output that cannot be written is
// told on err; a command that talks to a device keeps its exit status then,
// any other fails (1).
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool drawProgress,
           CliTerminal terminal = {});

// The text of --help.
std::string CliHelpText();
