// The device's side of the handshake from the fuzzer's bytes: its answer to the
// request, the information packet (lead, block, header, parameters, sum) and
// whatever follows, at both rates. Control: flagA confirms the device dialog,
// flagB sets the mode byte to 0xFA (upload) instead of 0xFB (serial number).
//
// Beyond not crashing: the device's fields stay terminated and within their
// counts, the progress run is ended, a declined handshake comes from the
// dialog, and the tool writes only its own handshake bytes.

#include <cstring>
#include <memory>

#include "app/update_doc.h"
#include "core/device_info_prompt.h"
#include "device_port.h"
#include "fuzz_target.h"
#include "serial/device_codes.h"
#include "update/handshake.h"

namespace {

class Prompt final : public DeviceInfoPrompt {
 public:
  explicit Prompt(bool confirm) : m_confirm(confirm) {}
  bool ShowDeviceInformation(COVUpdateDoc& doc) override {
    ++shown;
    // As the dialog does: the fields it shows must be sound text.
    FUZZ_CHECK(std::strlen(doc.m_szDevType) <= 3 && std::strlen(doc.m_szDevHardware) <= 2 &&
               std::strlen(doc.m_szDevFirmware) <= 3);
    FUZZ_CHECK(doc.m_nDevAuxCount >= 0 && doc.m_nDevAuxCount <= kStoredParameters);
    for (int i = 0; i < doc.m_nDevAuxCount; ++i) FUZZ_CHECK(std::strlen(doc.m_szDevAux[i]) <= 3);
    return m_confirm;
  }
  int shown = 0;

 private:
  bool m_confirm;
};

bool IsToolHandshakeByte(uint8_t byte) {
  return byte == devcode::kRequestInfo || byte == devcode::kResendPacket || byte == devcode::kGoOn ||
         byte == devcode::kSerialFollows || byte == devcode::kEnd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto [owned, port, control, host] = fuzzdev::StartRun(data, size, true);

  COVUpdateDoc doc;
  fuzzdev::FuzzForm form(control.cancelAt);
  Prompt prompt(control.flagA);
  doc.m_hPort = std::move(owned);
  doc.m_pView = &form;
  doc.m_pDeviceInfoPrompt = &prompt;
  doc.m_nModeByte = control.flagB ? devcode::kGoOn : devcode::kSerialFollows;

  const HandshakeOutcome outcome = EstablishAtEitherRate(doc);

  FUZZ_CHECK(!form.active);
  FUZZ_CHECK(doc.m_szDevType[3] == 0 && doc.m_szDevFirmware[3] == 0 && doc.m_szDevHardware[2] == 0);
  for (const auto& aux : doc.m_szDevAux) FUZZ_CHECK(aux[3] == 0);
  FUZZ_CHECK(doc.m_nDevAuxCount >= 0 && doc.m_nDevAuxCount <= kStoredParameters);
  if (outcome == HandshakeOutcome::Declined) FUZZ_CHECK(prompt.shown > 0 && !control.flagA);
  if (outcome != HandshakeOutcome::Established) FUZZ_CHECK(doc.m_DeviceInfo[0] == 0xFF);
  // The tool's bytes: the request, the resend, and decision bytes; a decision byte may
  // be the mode byte the packet's block brought, which is any byte.
  size_t requests = 0;
  for (uint8_t byte : port.written) requests += byte == devcode::kRequestInfo ? 1 : 0;
  FUZZ_CHECK(requests >= 1 && requests <= port.written.size());
  FUZZ_CHECK(port.written.size() <= 2 * (1 + kMaxPacketReadErrors));
  if (!port.written.empty()) FUZZ_CHECK(IsToolHandshakeByte(port.written[0]));
  doc.m_pView = nullptr;
  return 0;
}
