// The device's answers to an upload from the fuzzer's bytes: the block ID and
// end-of-block frames' answers, the programming wait and its verdicts, the
// restart. The low-segment worker on an image of one block, so a run reaches
// the wait after a few of the fuzzer's bytes; its 1024 record frames are
// acknowledged by the port itself unless flagA asks for their answers from the
// fuzzer's bytes as well.
//
// Beyond not crashing: the worker ends with its outcome, its progress run
// closed and a final box; a completed transmission programmed its block and
// ended with the restart frame.

#include <memory>
#include <string_view>

#include "app/update_doc.h"
#include "device_port.h"
#include "firmware/archive.h"
#include "fuzz_target.h"
#include "update/upload_frames.h"
#include "update/upload_workers.h"

namespace {

// Four bytes at address 0: segment 0 alone, its top block the first.
constexpr std::string_view kImage = ":020000040000FA\n:0400000001020304F2\n:00000001FF\n";
constexpr size_t kRecordFrameBytes = 21;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto [owned, port, control, host] = fuzzdev::StartRun(data, size, false);
  if (!control.flagA) port.autoAck = [](const uint8_t*, size_t n) { return n == kRecordFrameBytes; };

  COVUpdateDoc doc;
  fuzzdev::FuzzForm form(control.cancelAt);
  OVMemorySource source(kImage);
  OVArchive ar(source);
  FUZZ_CHECK(doc.Serialize(ar, "one-block.hex"));
  FUZZ_CHECK(doc.CreateMemMap(nullptr));
  doc.m_hPort = std::move(owned);
  doc.m_pView = &form;
  form.BeginProgress(1, 4096, "upload", 1);

  SendLowSegmentsFirmware(&doc);

  const OVTransferCounters& counters = doc.m_transfer;
  FUZZ_CHECK(!form.active);
  FUZZ_CHECK(host.boxes >= 1);
  FUZZ_CHECK(counters.outcome == OVTransferCounters::Outcome::Completed ||
             counters.outcome == OVTransferCounters::Outcome::Terminated);
  if (counters.outcome == OVTransferCounters::Outcome::Completed) {
    FUZZ_CHECK(counters.blocksProgrammed >= 1 && !counters.disconnected);
    FUZZ_CHECK(port.lastWrite == std::vector<uint8_t>(upload::kRestartFrame.begin(), upload::kRestartFrame.end()));
  }
  doc.m_pView = nullptr;
  return 0;
}
