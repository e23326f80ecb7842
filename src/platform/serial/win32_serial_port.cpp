// The Win32 implementation of SerialPort: a COM device opened for this process
// alone, its settings block through GetCommState/SetCommState, and reads and
// writes bounded by the port's own total time-outs.
#include <windows.h>

#include <algorithm>
#include <chrono>

#include "platform/serial/port_names.h"
#include "platform/serial/serial_port.h"

namespace platform {

namespace {
using Clock = std::chrono::steady_clock;

// What a pulled USB adapter gives, depending on its driver.
bool IsDeviceGone(DWORD code) {
  switch (code) {
    case ERROR_ACCESS_DENIED: case ERROR_BAD_COMMAND: case ERROR_DEVICE_REMOVED: case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_GEN_FAILURE: case ERROR_INVALID_HANDLE: case ERROR_BROKEN_PIPE: case ERROR_NOT_READY:
    case ERROR_OPERATION_ABORTED:
      return true;
    default:
      return false;
  }
}

// The driver is meant to refuse a second opener, but not every one does (an
// emulated port, some adapters' drivers): a named mutex per port excludes our
// own second opener all the same, as flock does on POSIX.
HANDLE ClaimPort(const std::string& path) {
  std::string name = "Local\\TalvexUpdate-port-";
  for (char c : path) name += c == '\\' ? '_' : c;
  const HANDLE claim = CreateMutexA(nullptr, FALSE, name.c_str());
  if (claim != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(claim);
    return nullptr;
  }
  return claim;
}

std::string InUseReason(const std::string& name) {
  return "Access to " + name + " was denied: another program holds the port open.";
}

class Win32SerialPort final : public SerialPort {
 public:
  Win32SerialPort(HANDLE handle, HANDLE claim) : m_handle(handle), m_claim(claim) {}
  ~Win32SerialPort() override { Close(); }
  Win32SerialPort(const Win32SerialPort&) = delete;
  Win32SerialPort& operator=(const Win32SerialPort&) = delete;

  uint32_t GetState(PortSettings& settings) override {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(m_handle, &dcb)) return GetLastError();
    settings.baudRate = dcb.BaudRate;
    settings.byteSize = dcb.ByteSize;
    settings.parity = static_cast<Parity>(dcb.Parity);  // the enums share the system's numbering
    settings.stopBits = static_cast<StopBits>(dcb.StopBits);
    settings.outX = dcb.fOutX != 0;
    settings.inX = dcb.fInX != 0;
    return 0;
  }

  uint32_t SetState(const PortSettings& settings) override {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(m_handle, &dcb)) return GetLastError();
    dcb.BaudRate = settings.baudRate;
    dcb.ByteSize = settings.byteSize;
    dcb.Parity = static_cast<BYTE>(settings.parity);
    dcb.StopBits = static_cast<BYTE>(settings.stopBits);
    dcb.fOutX = settings.outX ? TRUE : FALSE;
    dcb.fInX = settings.inX ? TRUE : FALSE;
    // Raw bytes both ways, with no hardware flow control, as on POSIX.
    dcb.fBinary = TRUE;
    dcb.fParity = settings.parity != Parity::None ? TRUE : FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fNull = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(m_handle, &dcb)) return GetLastError();
    m_baudRate = dcb.BaudRate;
    return 0;
  }

  uint32_t SetTimeouts(const PortTimeouts& timeouts) override {
    // Total time-outs only: a read returns when all bytes came or the time is up.
    COMMTIMEOUTS block{};
    block.ReadTotalTimeoutConstant = timeouts.readTotalMs;
    block.WriteTotalTimeoutConstant = timeouts.writeTotalMs;
    if (!SetCommTimeouts(m_handle, &block)) return GetLastError();
    m_timeouts = timeouts;
    return 0;
  }

  IoResult Read(uint8_t* buffer, size_t n) override {
    IoResult result;
    const Clock::time_point start = Clock::now();
    DWORD got = 0;
    if (!ReadFile(m_handle, buffer, static_cast<DWORD>(n), &got, nullptr)) {
      result.error = GetLastError();
      result.disconnected = IsDeviceGone(result.error);
    }
    result.transferred = got;
    // A short read that returns well before its time-out, with the line's
    // status no longer to be had, is a device that went away, not a quiet one.
    if (result.error == 0 && got < n && Clock::now() - start < std::chrono::milliseconds(m_timeouts.readTotalMs / 2)) {
      DWORD errors = 0;
      COMSTAT status{};
      if (!ClearCommError(m_handle, &errors, &status)) {
        result.error = GetLastError();
        result.disconnected = true;
      }
    }
    return result;
  }

  IoResult Write(const uint8_t* data, size_t n) override {
    IoResult result;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_timeouts.writeTotalMs);
    DWORD put = 0;
    if (!WriteFile(m_handle, data, static_cast<DWORD>(n), &put, nullptr)) {
      result.error = GetLastError();
      result.disconnected = IsDeviceGone(result.error);
    } else if (put < n) {
      result.error = ERROR_TIMEOUT;
    }
    // As on POSIX, a write returns when its bytes have left: what is still queued
    // at the deadline does not count as written.
    const DWORD queued = result.disconnected ? 0 : DrainUntil(deadline);
    if (queued > 0 && result.error == 0) result.error = ERROR_TIMEOUT;
    result.transferred = put - std::min(queued, put);
    return result;
  }

  IoResult DiscardInput() override {
    IoResult result;
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(m_handle, &errors, &status)) {
      result.error = GetLastError();
      result.disconnected = IsDeviceGone(result.error);
      return result;
    }
    // Bytes that arrive between the two calls go too, uncounted: the count only informs.
    if (status.cbInQue > 0 && !PurgeComm(m_handle, PURGE_RXCLEAR)) {
      result.error = GetLastError();
      result.disconnected = IsDeviceGone(result.error);
      return result;
    }
    result.transferred = status.cbInQue;
    return result;
  }

  // Only the input is discarded. Every Write has waited for its bytes to leave
  // and no write is ever pending, so the output holds nothing of ours; and a
  // port emulated over a pseudo-terminal takes either output flag as a flush of
  // the far end's unread input, losing a decision byte the device has yet to read.
  void Purge() override {
    if (m_handle != INVALID_HANDLE_VALUE) PurgeComm(m_handle, PURGE_RXABORT | PURGE_RXCLEAR);
  }

  void Close() override {
    if (m_handle == INVALID_HANDLE_VALUE) return;
    CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    if (m_claim != nullptr) CloseHandle(m_claim);
    m_claim = nullptr;
  }

 private:
  // The bytes still queued for the line when the deadline came, 0 once all have left.
  DWORD DrainUntil(Clock::time_point deadline) {
    for (;;) {
      DWORD errors = 0;
      COMSTAT status{};
      if (!ClearCommError(m_handle, &errors, &status) || status.cbOutQue == 0) return 0;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return status.cbOutQue;
      // About as long as the queued characters take on the line (10 bits each).
      const long long lineMs = 10'000LL * status.cbOutQue / std::max<DWORD>(m_baudRate, 1) + 1;
      Sleep(static_cast<DWORD>(std::min<long long>(lineMs, left)));
    }
  }

  HANDLE m_handle;
  HANDLE m_claim;
  DWORD m_baudRate = 9600;
  PortTimeouts m_timeouts;
};
}  // namespace

std::string NativeErrorText(uint32_t code) {
  char* text = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string result = length > 0 ? std::string(text, length) : "Error " + std::to_string(code);
  LocalFree(text);
  // The system ends its texts with a full stop and a line break; the callers add their own.
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == '.')) result.pop_back();
  return result;
}

SetupFailure ClassifySetupError(uint32_t code) {
  switch (code) {
    case ERROR_INVALID_PARAMETER: return SetupFailure::UnsupportedSettings;
    case ERROR_INVALID_FUNCTION: case ERROR_NOT_SUPPORTED: return SetupFailure::NotASerialPort;
    default: return IsDeviceGone(code) ? SetupFailure::DeviceGone : SetupFailure::Other;
  }
}

PortOpenResult OpenSerialPort(const std::string& name) {
  PortOpenResult result;
  const PortMapping mapping = ResolvePortName(name);
  result.devicePath = mapping.path;
  if (mapping.path.empty()) {
    result.error = kErrorFileNotFound;
    result.refusal = PortRefusal::NoSuchDevice;
    return result;
  }
  // No sharing: a port already open elsewhere refuses with access denied.
  const HANDLE handle = CreateFileA(mapping.path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    switch (code) {
      case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME:
        result.error = kErrorFileNotFound;
        result.refusal = PortRefusal::NoSuchDevice;
        break;
      // Some systems say a port in use is shared by another, rather than denied.
      case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION:
        result.error = kErrorAccessDenied;
        result.refusal = PortRefusal::InUse;
        result.reason = InUseReason(name);
        break;
      default:
        result.error = code;
        break;
    }
    return result;
  }
  const HANDLE claim = ClaimPort(mapping.path);
  if (claim == nullptr) {
    CloseHandle(handle);
    result.error = kErrorAccessDenied;
    result.refusal = PortRefusal::InUse;
    result.reason = InUseReason(name);
    return result;
  }
  result.port = std::make_unique<Win32SerialPort>(handle, claim);
  result.port->SetTimeouts(PortTimeouts{});
  return result;
}

}  // namespace platform
