#pragma once
// A port with no line behind it: the settings it is given are kept and read
// back, the time-outs are kept, purges are counted and closing does nothing.
// A test's port derives from it and scripts the reads and writes it needs.

#include "platform/serial/serial_port.h"

namespace testsupport {

class FakePort : public platform::SerialPort {
 public:
  uint32_t GetState(platform::PortSettings& settings) override {
    settings = state;
    return 0;
  }
  uint32_t SetState(const platform::PortSettings& settings) override {
    state = settings;
    return 0;
  }
  uint32_t SetTimeouts(const platform::PortTimeouts& given) override {
    timeouts = given;
    return 0;
  }
  void Purge() override { ++purges; }
  void Close() override {}

  platform::PortSettings state;
  platform::PortTimeouts timeouts;
  int purges = 0;
};

}  // namespace testsupport
