// The device's answers to mode 0 (the unformatted send) from the fuzzer's
// bytes: each text line answered 0xFA, 0xFE, 0x1C, silence or anything else.
// It runs on the UI thread, so the host must get its turn while the device
// keeps talking.
//
// Beyond not crashing: no more records delivered than the file has, a
// completed send delivered them all, a line is resent at most three times
// before the operator is asked whether to go on, the
// progress run is ended and the outcome is told in a box.

#include <memory>
#include <string_view>

#include "app/update_doc.h"
#include "device_port.h"
#include "firmware/archive.h"
#include "fuzz_target.h"
#include "update/unformatted_send.h"

namespace {

constexpr std::string_view kFile =
    ":020000040000FA\n:04000000DEADBEEFC4\n:0400040001020304EE\n:00000001FF\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto [owned, port, control, host] = fuzzdev::StartRun(data, size, true);

  COVUpdateDoc doc;
  fuzzdev::FuzzForm form(control.cancelAt);
  OVMemorySource source(kFile);
  OVArchive ar(source);
  FUZZ_CHECK(doc.Serialize(ar, "mode0.hex"));
  doc.m_hPort = std::move(owned);
  doc.m_pView = &form;

  const UnformattedSendResult result = SendUnformattedFile(doc);

  const int records = doc.GetRecordCount();
  FUZZ_CHECK(!form.active);
  FUZZ_CHECK(host.boxes >= 1);
  FUZZ_CHECK(result.recordsDelivered >= 0 && result.recordsDelivered <= records);
  if (result.completed) FUZZ_CHECK(result.recordsDelivered == records);
  // Each line goes out once and at most three more times, and three more only
  // after the operator was asked (every question is a box).
  FUZZ_CHECK(static_cast<size_t>(result.linesWritten) <= 4 * (static_cast<size_t>(records) + host.boxes));
  FUZZ_CHECK(static_cast<size_t>(result.linesWritten) == port.writes);
  doc.m_pView = nullptr;
  return 0;
}
