/*
 * Wraps a port so that a read on the UI thread runs as several short inner reads against one
 * deadline, pumping host events between them. SetTimeouts records the caller's time-outs, each
 * slice overrides them on the inner port, and the end of the read puts them back.
 */
#include "platform/serial/ui_pumping_port.h"

#include <algorithm>
#include <chrono>

#include "platform/window/host.h"

namespace platform {

// The inner port starts on the defaults held in m_timeouts, so the restore after a sliced read
// matches what the inner port already had.
UiPumpingPort::UiPumpingPort(std::unique_ptr<SerialPort> inner) : m_inner(std::move(inner)) {
  m_inner->SetTimeouts(m_timeouts);
}

uint32_t UiPumpingPort::SetTimeouts(const PortTimeouts& timeouts) {
  m_timeouts = timeouts;
  return m_inner->SetTimeouts(timeouts);
}

IoResult UiPumpingPort::Read(uint8_t* buffer, size_t n) {
  Host* host = GetHost();
  if (host == nullptr || !host->IsUiThread()) return m_inner->Read(buffer, n);
  return ReadInSlices(buffer, n);
}

IoResult UiPumpingPort::ReadInSlices(uint8_t* buffer, size_t n) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_timeouts.readTotalMs);
  IoResult total;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Each slice waits for the time left, at most kSliceMs. A 120 ms read time-out gives slices of
    // 50, 50 and 20 ms, and rounding up keeps a last fraction of a millisecond from becoming a
    // zero wait.
    const auto slice = static_cast<uint32_t>(std::clamp<long long>(left, 0, kSliceMs));
    m_inner->SetTimeouts({slice, m_timeouts.writeTotalMs});
    const IoResult part = m_inner->Read(buffer + total.transferred, n - total.transferred);
    total.transferred += part.transferred;
    // The error and disconnect flags come from the last slice alone.
    total.error = part.error;
    total.disconnected = part.disconnected;
    if (total.transferred == n || part.error != 0 || part.disconnected || Clock::now() >= deadline) break;
    // The host may run a long operation's Cancel here; the caller looks at the flag after the read.
    if (Host* host = GetHost()) host->PumpEvents();
  }
  m_inner->SetTimeouts(m_timeouts);
  return total;
}

}  // namespace platform
