/*
 * Turns the advanced dialog's line settings into an open, configured serial port, and builds the
 * texts shown when opening fails. OpenPort opens the named port and wraps it so that waits keep
 * the window alive. It then reads the port's current settings block, overlays the line settings
 * through ApplyLineSettings and BaudRateForIndex, and sets the time-outs from ReadTimeoutMs. An
 * atomic override, read at each open, lets later opens use a shorter read time-out.
 */
#include "serial/open_port.h"

#include <atomic>
#include <cmath>

#include "platform/serial/ui_pumping_port.h"

namespace serial {

// ldexp multiplies 300 by 2^index and the cast truncates: 5 gives 9600 and -1 gives 150, while any
// index below -8 already truncates to 0.
uint32_t BaudRateForIndex(int index) {
  // Far outside the list the rate is 0, which the port refuses like any rate it lacks.
  if (index < -16 || index > 16) return 0;
  return static_cast<uint32_t>(std::ldexp(300.0, index));
}

// Parity and stop bits are cast unchanged, so the dialog's list order must match the values of the
// platform enums.
void ApplyLineSettings(const OVLineSettings& line, platform::PortSettings& block) {
  block.outX = false;
  block.inX = false;
  block.baudRate = BaudRateForIndex(line.m_nBaudRate);
  // The data-bits list index plus 7: index 0 gives 7 bits and index 1 gives 8.
  block.byteSize = static_cast<uint8_t>(line.m_nDataBits + 7);
  block.parity = static_cast<platform::Parity>(line.m_nParity);
  block.stopBits = static_cast<platform::StopBits>(line.m_nStopBits);
}

namespace {
// 0 means no override; it is read only when a port is opened, so a change never reaches a port
// that is already open.
std::atomic<uint32_t> g_readTimeoutOverrideMs{0};
}  // namespace

void SetReadTimeoutOverride(uint32_t ms) { g_readTimeoutOverrideMs.store(ms); }

uint32_t ReadTimeoutMs() {
  const uint32_t override = g_readTimeoutOverrideMs.load();
  // Example: the override 200 gives 200 ms, and 0 gives kReadTimeoutMs, 1000 ms.
  return override != 0 ? override : kReadTimeoutMs;
}

// The settings block is allocated before the open so that, on success, it can move into the result
// together with the port.
OpenedPort OpenPort(const OVLineSettings& line, const std::string& portName) {
  OpenedPort result;
  auto block = std::make_unique<platform::PortSettings>();
  platform::PortOpenResult opened = platform::OpenSerialPort(portName);
  result.devicePath = opened.devicePath;
  result.lowLatencyError = opened.lowLatencyError;
  if (opened.error != 0 || !opened.port) {
    // An open that reports no error but also no port is reported as file-not-found, so a caller
    // never sees error 0 without a port.
    result.error = opened.error != 0 ? opened.error : platform::kErrorFileNotFound;
    result.refusal = opened.refusal;
    if (result.error == platform::kErrorAccessDenied) result.accessDeniedReason = opened.reason;
    return result;
  }
  // Handshakes and the unformatted send read on the UI thread: the window lives on while they wait.
  opened.port = std::make_unique<platform::UiPumpingPort>(std::move(opened.port));
  platform::SerialPort& port = *opened.port;
  port.GetState(*block);  // a failure leaves the block as it was, which is still usable
  ApplyLineSettings(line, *block);
  // The result is what applying the settings returned, never an older error.
  result.error = port.SetState(*block);
  // The time-outs are set before the error check; on failure the port is closed anyway, and
  // neither the port nor the block reaches the result.
  port.SetTimeouts({ReadTimeoutMs(), kWriteTimeoutMs});
  if (result.error != 0) {
    port.Close();
    return result;
  }
  // The port and the settings are moved only here, which keeps OpenedPort's both-or-neither rule.
  result.port = std::move(opened.port);
  result.settings = std::move(block);
  return result;
}

std::string PortRefusalMessage(const std::string& portName, const std::string& devicePath,
                               platform::PortRefusal refusal) {
  const char* reason = nullptr;
  // None shares the no-such-device text, so every listed refusal yields a non-null reason.
  switch (refusal) {
    case platform::PortRefusal::InUse:
      reason = "The port is in use by another program.  Close that program and try again.";
      break;
    case platform::PortRefusal::PermissionDenied:
      reason =
          "Permission to use the port was denied.  Add your user to the dialout group (sudo adduser $USER dialout), "
          "then log out and in again.";
      break;
    case platform::PortRefusal::NoSuchDevice:
    case platform::PortRefusal::None:
      reason = "There is no such device.  Check that the adapter is plugged in and that the port exists.";
      break;
  }
  // A name that is a path, or maps to none, is shown alone.
  const bool showPath = !devicePath.empty() && devicePath != portName;
  return "Unable to open the serial port " + portName + (showPath ? " (" + devicePath + ")" : std::string()) +
         ".\n\n" + reason;
}

std::string OpenFailureMessage(uint32_t error, const OVLineSettings& line) {
  std::string cause;
  switch (platform::ClassifySetupError(error)) {
    case platform::SetupFailure::UnsupportedSettings:
      // The stored stop-bits index is compared with the platform's 1.5 value, which is the same
      // value ApplyLineSettings passed to the port.
      cause = line.m_nStopBits == static_cast<int>(platform::StopBits::OneAndHalf)
                  ? "The serial ports of this system do not support 1.5 stop bits.  \nPlease choose 1 or 2 stop bits."
                  : "The port does not accept the chosen line settings.";
      break;
    case platform::SetupFailure::NotASerialPort: cause = "The selected device is not a serial port."; break;
    case platform::SetupFailure::DeviceGone:
      cause = "The device went away while the port was being set up (was it unplugged?).";
      break;
    case platform::SetupFailure::Other: cause = platform::SystemErrorText(error) + "."; break;
  }
  return "The selected serial port could not be set up.  \n\n" + cause + "\n\nError code: " + std::to_string(error);
}

}  // namespace serial
