#pragma once
// `update` with several --port options: every port its own device session,
// all at once, each exactly what a one-port run does.

#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "platform/window/host.h"

struct BenchRequest {
  std::vector<std::string> ports;       // every --port, in order (2 or more)
  std::string file;                     // FILE as given
  std::string mode;                     // device|console|matrix|unformatted
  bool yes = false, force = false, json = false, verbose = false, serialOptional = false;
  long long patience = 3;
  std::optional<std::string> serialFrom;  // --serial-from LIST
  std::optional<std::string> logDir;      // --log DIR
};

// Set in each device's run: the operator has accepted the disclaimer and the
// configuration warning for the whole run, so the device's run answers them
// without showing them again. Hidden on purpose (the runner's channel to its
// children, not an option for the operator), so not in the help.
inline constexpr const char* kAgreedForRunVariable = "TALVEXUPDATE_AGREED_FOR_RUN";
// Whether this run is a device of a several-port run told so.
bool AgreedForRun();
// Whether request is the disclaimer's or the configuration warning's box.
bool IsDisclaimerOrWarning(const platform::MessageBoxRequest& request);
// Its answer that goes on with the update: Yes or OK.
platform::Answer AgreedAnswer(const platform::MessageBoxRequest& request);

// Loads and tests the file, asks the disclaimer and the configuration warning
// once for the whole run, then updates every port at once; one line (or one
// JSON object with --json) per device on the output as each ends. Returns
// kExitOk when every device completed, kExitNotAllCompleted when not, and the
// one-port run's status when the run stopped before any device (no file, a
// file that fails its test, declined).
int RunBench(CliContext& ctx, const BenchRequest& request);
