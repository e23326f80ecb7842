#pragma once
// The update of one device as the command line asked for it, its values checked.

#include <optional>
#include <string>

struct UpdateRequest {
  std::string port;
  std::string file;      // FILE as given
  std::string modeName;  // as given: device|console|matrix|unformatted
  int mode = 0;          // the dispatcher's mode for modeName
  bool yes = false;
  bool force = false;
  bool json = false;
  bool verbose = false;
  bool serialOptional = false;
  long long patience = 3;
  std::optional<std::string> serial;
  std::optional<std::string> serialFrom;  // --serial-from LIST
  std::optional<std::string> logDir;      // --log DIR
};
