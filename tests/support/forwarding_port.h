#pragma once
// A port that passes every call on to the port it wraps, for tests that watch
// or record some of those calls and override only those.

#include <memory>
#include <utility>

#include "platform/serial/serial_port.h"

namespace testsupport {

class ForwardingPort : public platform::SerialPort {
 public:
  explicit ForwardingPort(std::unique_ptr<platform::SerialPort> inner) : m_inner(std::move(inner)) {}
  uint32_t GetState(platform::PortSettings& settings) override { return m_inner->GetState(settings); }
  uint32_t SetState(const platform::PortSettings& settings) override { return m_inner->SetState(settings); }
  uint32_t SetTimeouts(const platform::PortTimeouts& timeouts) override { return m_inner->SetTimeouts(timeouts); }
  platform::IoResult Read(uint8_t* buffer, size_t n) override { return m_inner->Read(buffer, n); }
  platform::IoResult Write(const uint8_t* data, size_t n) override { return m_inner->Write(data, n); }
  platform::IoResult DiscardInput() override { return m_inner->DiscardInput(); }
  void Purge() override { m_inner->Purge(); }
  void Close() override { m_inner->Close(); }

 private:
  std::unique_ptr<platform::SerialPort> m_inner;
};

}  // namespace testsupport
