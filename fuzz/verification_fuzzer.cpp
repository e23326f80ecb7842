// The device's side of the verification prelude from the fuzzer's bytes: after
// the restart the tool asks for the information packet again, reads it as far
// as the device sends it, and tells the device to go on.
//
// Beyond not crashing: success is exactly the two bytes 0x1C then 0xFA
// written, the block is taken only when it arrived whole, and the session ends
// with its progress run closed.

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/update_doc.h"
#include "device_port.h"
#include "fuzz_target.h"
#include "serial/device_codes.h"
#include "update/upload_session.h"
#include "update/verification_prelude.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto [owned, port, control, host] = fuzzdev::StartRun(data, size, false);

  COVUpdateDoc doc;
  fuzzdev::FuzzForm form(control.cancelAt);
  doc.m_hPort = std::move(owned);
  doc.m_pView = &form;
  std::fill(std::begin(doc.m_DeviceInfo), std::end(doc.m_DeviceInfo), 0xA5);
  form.BeginProgress(0, 1360, "verify", 1);

  bool ok = false;
  {
    upload::UploadSession session(doc);
    ok = upload::VerificationPrelude(session);
    FUZZ_CHECK(ok != session.Disconnected());
    session.Finish(ok ? upload::Ending::Completed : upload::Ending::Terminated, upload::kTalvexUnitTexts);
  }

  FUZZ_CHECK(!form.active);
  FUZZ_CHECK(!port.written.empty() && port.written[0] == devcode::kRequestInfo);
  if (ok) FUZZ_CHECK(port.written == (std::vector<uint8_t>{devcode::kRequestInfo, devcode::kGoOn}));
  if (control.silenceEvery == 0) {
    if (port.streamSize() >= 17) {
      FUZZ_CHECK(std::equal(port.stream() + 1, port.stream() + 17, doc.m_DeviceInfo));
    } else {
      FUZZ_CHECK(std::all_of(doc.m_DeviceInfo, doc.m_DeviceInfo + 16, [](uint8_t b) { return b == 0xA5; }));
    }
  }
  doc.m_pView = nullptr;
  return 0;
}
