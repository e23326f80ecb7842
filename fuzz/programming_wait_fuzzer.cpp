// The device's verdicts on blocks, one programming wait after another, from
// the fuzzer's bytes: the same waits and evaluations the programming target
// reaches only after a block's 1024 frames, here at thousands of waits a second.
//
// Beyond not crashing: a wait reads at most 60 times and stops at the first
// verdict byte (F4, F6, F7, F8) or Cancel; a block counts as programmed exactly
// on silence or F4 with the device still there; an error verdict's box is shown
// exactly for F6, F7 and F8; a device gone is said once and ends the waits.

#include <string>

#include "app/update_doc.h"
#include "device_port.h"
#include "fuzz_target.h"
#include "serial/device_codes.h"
#include "update/upload_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto [owned, port, control, host] = fuzzdev::StartRun(data, size, false);

  COVUpdateDoc doc;
  fuzzdev::FuzzForm form(control.cancelAt);
  doc.m_hPort = std::move(owned);
  doc.m_pView = &form;
  form.BeginProgress(0, 8160, "wait", 1);

  {
    upload::UploadSession session(doc);
    unsigned programmed = 0;
    for (int block = 0; block < 16 && !session.Disconnected(); ++block) {
      const size_t readsBefore = port.reads;
      const size_t usedBefore = port.used();
      const size_t boxesBefore = host.boxes;
      const upload::WaitEnd wait = session.ProgrammingWait("Talvex Unit", 136);
      const size_t reads = port.reads - readsBefore;
      FUZZ_CHECK(reads >= 1 && reads <= 60);
      FUZZ_CHECK(wait.disconnected == session.Disconnected());
      if (wait.disconnected) {
        FUZZ_CHECK(!wait.Programmed());
        FUZZ_CHECK(host.boxes == boxesBefore + 1);  // the connection lost, once
        break;
      }
      if (reads < 60) FUZZ_CHECK((wait.received && devcode::IsProgrammingVerdict(wait.lastByte)) || session.Cancelled());
      // Silent reads use no byte: the bytes used are the bytes received, and only the last may be a verdict.
      for (size_t i = usedBefore; i + 1 < port.used(); ++i) FUZZ_CHECK(!devcode::IsProgrammingVerdict(port.stream()[i]));
      if (wait.received) FUZZ_CHECK(port.used() > usedBefore && wait.lastByte == port.stream()[port.used() - 1]);
      FUZZ_CHECK(wait.Programmed() == (!wait.received || wait.lastByte == devcode::kProcessed));

      const bool repeat = session.RepeatAfter(wait);
      FUZZ_CHECK(repeat != wait.Programmed());
      const bool boxed = repeat && devcode::IsProgrammingError(wait.lastByte);
      FUZZ_CHECK(host.boxes == boxesBefore + (boxed ? 1 : 0));
      if (!repeat) ++programmed;
      FUZZ_CHECK(doc.m_transfer.blocksProgrammed == programmed);
      if (session.Cancelled()) break;
    }
    session.Finish(upload::Ending::Terminated, upload::kTalvexUnitTexts);
  }

  FUZZ_CHECK(!form.active);
  FUZZ_CHECK(doc.m_transfer.outcome == OVTransferCounters::Outcome::Terminated);
  FUZZ_CHECK(port.writes == 0);
  doc.m_pView = nullptr;
  return 0;
}
