#pragma once
// The run of one `update` on several ports at once: what its parsing hands on.

#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"

struct BenchRequest {
  std::vector<std::string> ports;       // every --port, in order (2 or more)
  std::string file;                     // FILE as given
  std::string mode;                     // device|console|matrix|unformatted
  bool yes = false, force = false, json = false, verbose = false, serialOptional = false;
  long long patience = 3;
  std::optional<std::string> serialFrom;  // --serial-from LIST
  std::optional<std::string> logDir;      // --log DIR
};
int RunBench(CliContext& ctx, const BenchRequest& request);  // returns the exit status
