#pragma once
// What the last upload worker did, filled by the worker as it goes and final
// once the document's m_pWorker is none again. The command line's update
// reports it; the tests read it.

#include <cstdint>
#include <map>

struct OVTransferCounters {
  enum class Outcome {
    None,        // no worker has run
    Running,     // a worker has started and not ended
    Completed,   // "Transmission completed!": the last pass ended (restartNotSent: without its restart frame)
    Terminated,  // "Transmission Terminated.": anything else
  };

  Outcome outcome = Outcome::None;
  unsigned blocksProgrammed = 0;  // programming waits that ended in 0xF4 or in silence, all passes
  unsigned blocksRepeated = 0;    // blocks (or, after F7 in a low-segment pass, segments) sent again
  unsigned framesSent = 0;        // frames written at least once: block ID, record, end of block, restart
  unsigned framesResent = 0;      // further writes of a frame that was not acknowledged at once
  std::map<uint8_t, unsigned> errors;  // last bytes of programming waits that were not 0xF4, by code
  bool verificationRun = false;        // the verification pass began (restart wait on)
  bool verificationCompleted = false;
  bool disconnected = false;           // the port reported the device gone
  // Completed, but the last restart frame could not be written whole: the
  // operator is told to power the unit off and on.
  bool restartNotSent = false;
};
