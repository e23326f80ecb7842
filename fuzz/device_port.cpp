/*
 * Implements the pieces the device targets share. DevicePort serves reads from the fuzzer's bytes
 * after the control byte, and FuzzHost is the process-wide console host that answers message boxes
 * and, on each box or pump, resets the port's count of UI-thread reads. FuzzForm is a progress
 * channel that presses Cancel at a chosen call. StartRun ties them together: it builds the port,
 * decodes its control byte and points the host at the port. The host keeps that raw pointer, so
 * the port must outlive every box and pump of its run.
 */
#include "device_port.h"

#include <algorithm>
#include <cstring>

#include "fuzz_target.h"
#include "platform/window/host.h"

namespace fuzzdev {

namespace {
// Reads a gone device may still get while its callers notice; more means a loop
// that does not look at the disconnect.
constexpr size_t kReadsAfterEnd = 64;
}  // namespace

// Bits 0–1 pick the silence period (0 never, then 2, 3, 5), bits 2–4 are yes, flagA and flagB, and
// bits 5–7 give c, with cancelAt = 2^(c+1) for c ≠ 0. For example, 0x24 gives no silence, yes set
// and c = 1, so cancelAt = 4; c = 7 gives 256.
Control DecodeControl(uint8_t byte) {
  static constexpr unsigned kSilence[4] = {0, 2, 3, 5};
  Control control;
  control.silenceEvery = kSilence[byte & 3];
  control.yes = (byte & 4) != 0;
  control.flagA = (byte & 8) != 0;
  control.flagB = (byte & 16) != 0;
  const unsigned cancel = byte >> 5;
  control.cancelAt = cancel == 0 ? 0 : 1u << (cancel + 1);
  return control;
}

// Empty input acts as control byte 0 with an empty stream, so the first read with n > 0 reports
// the device gone.
DevicePort::DevicePort(const uint8_t* data, size_t size)
    : m_control(DecodeControl(size > 0 ? data[0] : 0)), m_stream(size > 0 ? data + 1 : data), m_size(size > 0 ? size - 1 : 0) {}

DevicePort::~DevicePort() = default;

uint32_t DevicePort::GetState(platform::PortSettings& settings) {
  settings = m_settings;
  return 0;
}

uint32_t DevicePort::SetState(const platform::PortSettings& settings) {
  m_settings = settings;
  return 0;
}

platform::IoResult DevicePort::Read(uint8_t* buffer, size_t n) {
  // Counted before every early return, so zero-length, acknowledging and silent reads all move the
  // silence phase: with silenceEvery 3, reads 3, 6, 9 are silent.
  ++reads;
  if (uiThread) FUZZ_CHECK(++m_readsSinceUi <= kUiReads);
  platform::IoResult result;
  if (n == 0) return result;
  // A pending acknowledgement wins over silence and the end of the stream, and uses no byte.
  if (m_ackNext) {
    m_ackNext = false;
    buffer[0] = 0xFA;
    result.transferred = 1;
    return result;
  }
  if (m_control.silenceEvery != 0 && reads % m_control.silenceEvery == 0) return result;
  // Error 5 plus disconnected; at most kReadsAfterEnd such reads are allowed per port.
  if (m_pos == m_size) {
    FUZZ_CHECK(++m_readsAfterEnd <= kReadsAfterEnd);
    result.error = 5;
    result.disconnected = true;
    return result;
  }
  // Short read at the end: 3 bytes left and n = 10 gives 3.
  const size_t count = std::min(n, m_size - m_pos);
  std::memcpy(buffer, m_stream + m_pos, count);
  m_pos += count;
  result.transferred = count;
  return result;
}

platform::IoResult DevicePort::Write(const uint8_t* data, size_t n) {
  ++writes;
  // Room left in the capped log: with 4090 kept and n = 10, keep is 6; the inner min stops the
  // subtraction from wrapping.
  const size_t keep = std::min(n, kKeepWritten - std::min(kKeepWritten, written.size()));
  written.insert(written.end(), data, data + keep);
  lastWrite.assign(data, data + n);
  // Decided per write, so a later write that autoAck rejects, or an unset autoAck, clears a
  // pending acknowledgement.
  m_ackNext = autoAck && autoAck(data, n);
  return {n, 0, false};
}

FuzzHost& FuzzHost::Get() {
  static FuzzHost host;
  // Runs once per process: installs the host and an Ok default answer.
  static const bool installed = [] {
    platform::SetHost(&host);
    host.SetDefaultAnswer([](const platform::MessageBoxRequest&) { return platform::Answer::Ok; });
    return true;
  }();
  (void)installed;
  return host;
}

void FuzzHost::Reset(DevicePort* port, bool yes) {
  boxes = 0;
  m_port = port;
  m_yes = yes;
}

// Every box counts as a UI chance; only Yes/No boxes use the run's answer.
platform::Answer FuzzHost::ShowMessageBox(const platform::MessageBoxRequest& request) {
  ++boxes;
  if (m_port != nullptr) m_port->UiChance();
  if (request.buttons == platform::Buttons::YesNo) return m_yes ? platform::Answer::Yes : platform::Answer::No;
  return platform::Answer::Ok;
}

void FuzzHost::PumpEvents() {
  ConsoleHost::PumpEvents();
  if (m_port != nullptr) m_port->UiChance();
}

bool FuzzForm::BeginProgress(int, int, std::string, int) {
  if (active) return false;
  active = true;
  m_bCancel = false;
  return true;
}

bool FuzzForm::SetProgressPos(int pos, std::string) {
  FUZZ_CHECK(pos >= 0);
  // calls starts at 0 and is pre-incremented, so cancelAt 0 never matches. EndProgress clears
  // m_bCancel, so it must come before setting the flag, and the return value is then false.
  if (++calls == m_cancelAt) {
    EndProgress();
    m_bCancel = true;
  }
  return active;
}

bool FuzzForm::EndProgress() {
  const bool was = active;
  active = false;
  m_bCancel = false;
  return was;
}

DeviceRun StartRun(const uint8_t* data, size_t size, bool onUiThread) {
  // The reference stays valid after owned is moved out, because the port itself stays on the heap.
  auto owned = std::make_unique<DevicePort>(data, size);
  DevicePort& port = *owned;
  port.uiThread = onUiThread;
  const Control control = port.control();
  FuzzHost& host = FuzzHost::Get();
  host.Reset(&port, control.yes);
  return {std::move(owned), port, control, host};
}

}  // namespace fuzzdev
