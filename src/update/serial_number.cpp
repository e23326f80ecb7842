/*
 * Sends the 16-byte serial number block and reads one answer byte, then a second one after an
 * acknowledgement. An acknowledgement followed by the processed code is success. A bad-checksum
 * code or any other first byte is reported under the sending heading. A failed second byte is
 * reported under the setting heading. A disconnection at any step shows only the connection-lost
 * box.
 */
#include "update/serial_number.h"

#include <cstdio>
#include <string>

#include "app/update_doc.h"
#include "platform/serial/serial_port.h"
#include "platform/window/host.h"
#include "serial/device_codes.h"
#include "serial/link_messages.h"
#include "update/info_packet.h"
#include "update/update_messages.h"

namespace {

std::string InvalidResponse(const char* lead, uint8_t code, size_t count) {
  char text[48];
  // For example code 0x3C with count 1 gives "3C:1(Invalid Response Error)" after the lead text.
  std::snprintf(text, sizeof text, "%02X:%d(Invalid Response Error)", code, static_cast<int>(count));
  return lead + std::string(text);
}

// The second answer: the device got the packet and says how programming went.
bool ProgrammingFailed(COVUpdateDoc& doc, uint8_t code) {
  // A silent second read leaves the byte at its initial 0, so silence and an explicit 0 are both
  // reported as no response.
  if (code == 0) {
    doc.m_logView.AppendLine(std::string(kLogSerialError) + kLogSerialNoResponse);
    platform::MessageBox(std::string(kMsgSerialSetError) + kSerialNoResponse, platform::Buttons::Ok);
    return false;
  }
  if (devcode::IsProgrammingError(code)) {
    const char* name = devcode::ErrorCodeName(code);
    doc.m_logView.AppendLine(std::string(kLogSerialError) + name);
    platform::MessageBox(std::string(kMsgSerialSetError) + name, platform::Buttons::Ok);
    return false;
  }
  // Any other byte is no answer the device should give; it is told, not passed
  // over, under the heading of the other invalid answers.
  char name[32];
  // The log names the code without a count, while the box below uses InvalidResponse with count 1.
  std::snprintf(name, sizeof name, "%02X(Invalid Response Error)", code);
  doc.m_logView.AppendLine(std::string(kLogSerialError) + name);
  platform::MessageBox(InvalidResponse(kMsgSerialSendError, code, 1), platform::Buttons::Ok);
  return false;
}

}  // namespace

bool ProgramSerialNumber(COVUpdateDoc& doc) {
  if (!doc.m_hPort) return false;
  platform::SerialPort& port = *doc.m_hPort;
  unsigned sum = 0;
  // The sum is taken modulo 256. For example, sixteen bytes of 0x20 add up to 512 and store 0x00.
  for (int i = 0; i < kInfoBlockSize; ++i) sum += doc.m_DeviceInfo[i];
  doc.m_nDeviceInfoSum = static_cast<uint8_t>(sum);
  // A pulled cable is said as such, not as an answer the device never gave.
  const auto lost = [] {
    platform::MessageBox(serial::kMsgConnectionLost, platform::Buttons::Ok);
    return false;
  };
  const platform::IoResult written = port.Write(doc.m_DeviceInfo, sizeof doc.m_DeviceInfo);
  if (written.disconnected) return lost();
  // A partial write is a failure with a box and no log line.
  if (written.transferred < sizeof doc.m_DeviceInfo) {
    platform::MessageBox(kMsgSerialWriteError, platform::Buttons::Ok);
    return false;
  }
  uint8_t first = 0;
  const platform::IoResult firstRead = port.Read(&first, 1);
  if (firstRead.disconnected) return lost();
  const size_t count = firstRead.transferred;
  if (count == 1 && first == devcode::kAck) {
    uint8_t second = 0;
    // Only disconnection is checked here. A read that transfers nothing leaves second at 0.
    if (port.Read(&second, 1).disconnected) return lost();
    if (second == devcode::kProcessed) return true;
    return ProgrammingFailed(doc, second);
  }
  if (count == 1 && first == devcode::kBadChecksum) {
    const char* name = devcode::ErrorCodeName(first);
    platform::MessageBox(std::string(kMsgSerialSendError) + name, platform::Buttons::Ok);
    doc.m_logView.AppendLine(std::string(kLogSerialError) + name);
    return false;
  }
  platform::MessageBox(InvalidResponse(kMsgSerialSendError, first, count), platform::Buttons::Ok);
  return false;
}
