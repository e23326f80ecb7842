/*
 * Gives codes 2 and 5 the same wording on every system, and other codes the system's own text.
 */
#include "platform/serial/serial_port.h"

namespace platform {

std::string SystemErrorText(uint32_t code) {
  // Fixed wording for the two shared codes, whatever text the system would give.
  if (code == kErrorFileNotFound) return "The system cannot find the device specified";
  if (code == kErrorAccessDenied) return "Access is denied";
  return NativeErrorText(code);
}

}  // namespace platform
