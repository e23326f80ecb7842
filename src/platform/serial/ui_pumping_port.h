#pragma once
// A port whose reads on the UI thread wait in short slices and let the host
// pump events between them: a handshake or an unformatted send that waits for
// a silent device keeps the window painted and its Cancel button working.
// Reads on any other thread (the upload worker), and all writes, pass
// straight through. No read waits longer in total than the read time-out.

#include <memory>

#include "platform/serial/serial_port.h"

namespace platform {

class UiPumpingPort final : public SerialPort {
 public:
  // Short enough that the window repaints at least ten times a second.
  static constexpr uint32_t kSliceMs = 50;

  explicit UiPumpingPort(std::unique_ptr<SerialPort> inner);

  uint32_t GetState(PortSettings& settings) override { return m_inner->GetState(settings); }
  uint32_t SetState(const PortSettings& settings) override { return m_inner->SetState(settings); }
  uint32_t SetTimeouts(const PortTimeouts& timeouts) override;
  IoResult Read(uint8_t* buffer, size_t n) override;
  IoResult Write(const uint8_t* data, size_t n) override { return m_inner->Write(data, n); }
  IoResult DiscardInput() override { return m_inner->DiscardInput(); }
  void Purge() override { m_inner->Purge(); }
  void Close() override { m_inner->Close(); }

 private:
  IoResult ReadInSlices(uint8_t* buffer, size_t n);

  std::unique_ptr<SerialPort> m_inner;
  PortTimeouts m_timeouts;
};

}  // namespace platform
