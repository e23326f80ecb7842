#pragma once
// talvexupdate-cli run in-process on string streams, for what needs no process
// of its own (cli_process.h is the real process).

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace e2e {

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// typed is what the operator types, on a terminal when interactive; without
// it every question finds no answer.
inline CliRun Cli(const std::vector<std::string>& args, const std::string& typed = "", bool interactive = false) {
  std::ostringstream out;
  std::ostringstream err;
  std::istringstream in(typed);
  const int status = RunCli(args, out, err, false, CliTerminal{&in, interactive});
  return {status, out.str(), err.str()};
}

}  // namespace e2e
