// The device's answers to the serial number packet from the fuzzer's bytes.
// Control: flagA gives the device a blank serial number (all 0xFF).
//
// Beyond not crashing: the packet goes out whole with its sum, success is
// exactly the answers FA then F4, and every failure is told in one box.

#include <algorithm>
#include <memory>

#include "app/update_doc.h"
#include "device_port.h"
#include "fuzz_target.h"
#include "serial/device_codes.h"
#include "update/serial_number.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto [owned, port, control, host] = fuzzdev::StartRun(data, size, false);

  COVUpdateDoc doc;
  doc.m_hPort = std::move(owned);
  const char* number = "12345678";
  std::fill(std::begin(doc.m_DeviceInfo), std::end(doc.m_DeviceInfo), control.flagA ? 0xFF : 0);
  if (!control.flagA) std::copy(number, number + 8, doc.m_DeviceInfo);

  const bool programmed = ProgramSerialNumber(doc);

  FUZZ_CHECK(port.written.size() == 17);
  uint8_t sum = 0;
  for (int i = 0; i < 16; ++i) sum = static_cast<uint8_t>(sum + port.written[i]);
  FUZZ_CHECK(port.written[16] == sum);
  FUZZ_CHECK(host.boxes == (programmed ? 0u : 1u));
  if (control.silenceEvery == 0) {
    const bool answeredFaF4 = port.streamSize() >= 2 && port.stream()[0] == devcode::kAck &&
                              port.stream()[1] == devcode::kProcessed;
    FUZZ_CHECK(programmed == answeredFaF4);
  }
  return 0;
}
