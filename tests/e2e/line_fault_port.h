#pragma once
// The line between the tool and the simulator, made to fail once: one answer
// byte comes late (its read times out, and it arrives just after the tool's
// next write) or comes twice (the copy waits in the receive buffer), as on a
// slow device or a noisy line.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "support/forwarding_port.h"

namespace e2e {

class LineFaultPort final : public testsupport::ForwardingPort {
 public:
  enum class Fault { Late, Duplicated };
  // Picks the answer byte to fail: the `occurrence`-th single-byte read whose
  // byte `matches`, given the frame written last.
  struct Target {
    std::function<bool(const std::vector<uint8_t>& lastWrite, uint8_t answer)> matches;
    int occurrence = 1;
  };

  LineFaultPort(std::unique_ptr<platform::SerialPort> inner, Fault fault, Target target)
      : ForwardingPort(std::move(inner)), m_fault(fault), m_target(std::move(target)) {}

  platform::IoResult Read(uint8_t* buffer, size_t n) override {
    platform::IoResult result;
    while (result.transferred < n && !m_buffered.empty()) {
      buffer[result.transferred++] = m_buffered.front();
      m_buffered.pop_front();
    }
    if (result.transferred < n) {
      const platform::IoResult rest = ForwardingPort::Read(buffer + result.transferred, n - result.transferred);
      result.transferred += rest.transferred;
      result.error = rest.error;
      result.disconnected = rest.disconnected;
    }
    if (!*injected && n == 1 && result.transferred == 1 && m_target.matches(m_lastWrite, buffer[0]) &&
        ++m_seen == m_target.occurrence) {
      *injected = true;
      if (m_fault == Fault::Late) {
        m_late = buffer[0];
        return {};  // as a read that timed out
      }
      m_buffered.push_back(buffer[0]);
    }
    return result;
  }

  platform::IoResult Write(const uint8_t* data, size_t n) override {
    m_lastWrite.assign(data, data + n);
    const platform::IoResult result = ForwardingPort::Write(data, n);
    if (m_late) {
      m_buffered.push_back(*m_late);
      m_late.reset();
    }
    return result;
  }

  platform::IoResult DiscardInput() override {
    const size_t buffered = m_buffered.size();
    m_buffered.clear();
    platform::IoResult result = ForwardingPort::DiscardInput();
    result.transferred += buffered;
    return result;
  }

  void Purge() override {
    m_buffered.clear();
    ForwardingPort::Purge();
  }

  // Whether the fault happened: kept by the test past the port's end.
  std::shared_ptr<bool> injected = std::make_shared<bool>(false);

 private:
  Fault m_fault;
  Target m_target;
  int m_seen = 0;
  std::optional<uint8_t> m_late;
  std::deque<uint8_t> m_buffered;  // in the receive buffer, ahead of what the line brings
  std::vector<uint8_t> m_lastWrite;
};

}  // namespace e2e
