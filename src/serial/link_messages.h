#pragma once
// Texts of the exchanges with the device that more than one of them shows.

namespace serial {

inline constexpr const char* kNotRespondingPrompt =
    "Warning: The Talvex Unit is not responding.\nYou may wait to see if it recovers, or cancel the operation "
    "and try again.\n\nWould you like to cancel the transmission?";

// One box instead of a prompt every 20 instant failures.
inline constexpr const char* kMsgConnectionLost =
    "The connection to the device was lost: the serial port reports that the device is no longer there.  "
    "\n\nPlease check the cable and the adapter, then disable and activate the port again.";

// Silent reads between two "not responding" prompts.
inline constexpr unsigned kPromptEvery = 20;

}  // namespace serial
