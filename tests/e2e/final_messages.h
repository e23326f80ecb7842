#pragma once
// The last words of a transfer, as the operator reads them. The console's texts
// have two spaces after "Unit"; they are the device's own.

#include <string>

#include "serial/link_messages.h"

namespace e2e {

inline const std::string kCompleted = "Transmission completed!  The Talvex Unit should now restart automatically.";
inline const std::string kTerminated = "Transmission Terminated.  Power off and on the Talvex Unit and try to upload again.";
inline const std::string kConsoleCompleted = "Transmission completed!  The Talvex Unit  should now restart automatically.";
inline const std::string kConsoleTerminated =
    "Transmission Terminated.  Power off and on the Talvex Unit  and try to upload again.";
inline const std::string kLost = serial::kMsgConnectionLost;

}  // namespace e2e
