#pragma once
// What the device targets share: a port whose reads answer from the fuzzer's
// bytes, a host and a main form without a display, and the first input byte
// read as the run's circumstances (silent reads, the operator's answers).
//
// Input layout: byte 0 is the control byte, the rest is what the device sends,
// in order. A read takes as many of those bytes as it asks for (fewer at the
// end); once they are used up every read reports the device gone, so every
// run ends without waiting on a time-out.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/main_form_link.h"
#include "platform/serial/serial_port.h"
#include "platform/window/console_host.h"

namespace fuzzdev {

// The control byte.
struct Control {
  unsigned silenceEvery = 0;  // every n-th read is silent (times out) without using a byte; 0: never
  bool yes = false;           // Yes/No boxes are answered Yes (else No)
  bool flagA = false;         // target specific
  bool flagB = false;         // target specific
  unsigned cancelAt = 0;      // the operator presses Cancel at this progress call; 0: never
};
Control DecodeControl(uint8_t byte);

class DevicePort : public platform::SerialPort {
 public:
  // data[0] is the control byte (see Control); the device's bytes follow.
  DevicePort(const uint8_t* data, size_t size);
  ~DevicePort() override;

  const Control& control() const { return m_control; }
  // The device's bytes, as the fuzzer gave them.
  const uint8_t* stream() const { return m_stream; }
  size_t streamSize() const { return m_size; }
  size_t used() const { return m_pos; }

  // Set for exchanges on the UI thread: the host must get a chance (a pump or a
  // box) at least every kUiReads reads, or the program could not be cancelled.
  bool uiThread = false;
  static constexpr size_t kUiReads = 64;
  // A write this answers with true is acknowledged (0xFA) by the next read,
  // without using a byte: frames the target does not want to script one by one.
  std::function<bool(const uint8_t* data, size_t n)> autoAck;

  std::vector<uint8_t> written;  // every byte written, in order (up to kKeepWritten)
  static constexpr size_t kKeepWritten = 4096;
  std::vector<uint8_t> lastWrite;
  size_t writes = 0;
  size_t reads = 0;

  // The host ran the UI (a pump or a box): called by the fuzz host.
  void UiChance() { m_readsSinceUi = 0; }

  uint32_t GetState(platform::PortSettings& settings) override;
  uint32_t SetState(const platform::PortSettings& settings) override;
  uint32_t SetTimeouts(const platform::PortTimeouts&) override { return 0; }
  platform::IoResult Read(uint8_t* buffer, size_t n) override;
  platform::IoResult Write(const uint8_t* data, size_t n) override;
  // The stream is what the device sends over time: nothing of it is discarded.
  platform::IoResult DiscardInput() override { return {}; }
  void Purge() override {}
  void Close() override {}

 private:
  Control m_control;
  const uint8_t* m_stream;
  size_t m_size;
  size_t m_pos = 0;
  size_t m_readsAfterEnd = 0;
  size_t m_readsSinceUi = 0;
  bool m_ackNext = false;
  platform::PortSettings m_settings;
};

// The console host, created once per process on the fuzzing thread (its UI
// thread): boxes answered from the control byte, every box and pump counted
// as a chance for the UI.
class FuzzHost : public platform::ConsoleHost {
 public:
  static FuzzHost& Get();
  // Before each run: forgets the boxes, answers Yes/No boxes with yes.
  void Reset(DevicePort* port, bool yes);
  size_t boxes = 0;

  platform::Answer ShowMessageBox(const platform::MessageBoxRequest& request) override;
  void PumpEvents() override;

 private:
  DevicePort* m_port = nullptr;
  bool m_yes = false;
};

// One run's device: the port fed from the input (to be handed to the
// document), its control byte decoded, and the host reset for the run.
struct DeviceRun {
  std::unique_ptr<DevicePort> owned;
  DevicePort& port;
  Control control;
  FuzzHost& host;
};
DeviceRun StartRun(const uint8_t* data, size_t size, bool onUiThread);

// A progress channel with the form's rules (one run at a time) that checks
// positions are not negative and presses Cancel at the control's call.
class FuzzForm final : public ProgressOnlyForm {
 public:
  explicit FuzzForm(unsigned cancelAt) : m_cancelAt(cancelAt) {}
  bool BeginProgress(int, int, std::string, int) override;
  bool StepProgress(std::string) override { return active; }
  bool SetProgressPos(int pos, std::string) override;
  bool EndProgress() override;
  bool active = false;
  unsigned calls = 0;

 private:
  unsigned m_cancelAt;
};

}  // namespace fuzzdev
