#pragma once
// What every upload worker shares: sending a frame with its counts, the
// programming wait and its evaluation, the restart frame, reads that are only
// waited out, the final box and the clean-up. One session per worker run, on
// the worker thread.

#include <cstdint>
#include <optional>
#include <string>

#include "serial/send_frame.h"

class COVUpdateDoc;
class MainFormLink;
struct OVTransferCounters;

namespace upload {

// The final boxes. The console worker's pair has two blanks after "Unit".
struct FinalTexts {
  const char* completed;
  const char* terminated;
};
extern const FinalTexts kTalvexUnitTexts;
extern const FinalTexts kConsoleTexts;

inline constexpr const char* kMsgNonExistentSegment = "Non-existant Segment Error";
// Every block is in the device but the last restart frame did not go out whole:
// the device waits for a restart it never gets. The same for every worker.
inline constexpr const char* kMsgRestartNotSent =
    "Transmission completed!  The restart command could not be sent: power off and on the Talvex Unit to start the "
    "new firmware.";

// How a worker's transfer ended.
enum class Ending {
  Terminated,      // a pass did not complete
  Completed,       // the last pass and its restart frame
  RestartNotSent,  // the last pass completed; its restart frame could not be written whole
};

// How a programming wait ended: its last read, or a port that reported the device gone.
struct WaitEnd {
  bool received = false;  // the last read received a byte: lastByte
  uint8_t lastByte = 0;
  bool disconnected = false;
  bool Programmed() const;  // silence or 0xF4
};

class UploadSession {
 public:
  explicit UploadSession(COVUpdateDoc& doc);
  UploadSession(const UploadSession&) = delete;
  UploadSession& operator=(const UploadSession&) = delete;

  // False without a port: the worker goes straight to its end.
  bool HasPort() const { return m_link.has_value(); }
  COVUpdateDoc& Document() { return m_doc; }
  const COVUpdateDoc& Document() const { return m_doc; }

  // The bar of the whole run: `blocks` blocks (every pass and phase together)
  // share the range the dispatcher began, and the bar is full only once
  // ProgressComplete says so. Positions never go back, so a repeated block
  // holds the bar until it passes where it was.
  void PlanBlocks(int blocks) { m_nRunBlocks = blocks > 0 ? blocks : 1; }
  // Step `step` (0 to kStepsPerBlock − 1) of the block with this index in the run.
  int BlockPosition(int blockInRun, int step);
  void ProgressComplete();
  // Within a block: its ID frame, the 1024 record frames, the end-of-block frame and the wait.
  static constexpr int kStepsPerBlock = 1026;

  // SendFrame with the counts; false ends the pass.
  bool Send(const uint8_t* frame, int length, const std::string& text, int pos, bool wait);
  // The last Send needed a resend after a send of it timed out.
  bool LastSendUnanswered() const { return m_link.has_value() && m_link->unansweredSend; }
  // Up to 60 reads for the device's verdict, "Waiting for <unit> to program block.
  // Timeout: <s> s", the bar held at pos; ends early on 0xF4, 0xF6, 0xF7, 0xF8 or Cancel.
  WaitEnd ProgrammingWait(const char* unit, int pos);
  // The wait's last read: silence and 0xF4 count the block as programmed (false);
  // any other byte is logged (F6, F7, F8 with their box) and the block goes again (true).
  bool RepeatAfter(const WaitEnd& wait);
  // After a programming wait whose end-of-block frame was answered late: the
  // line is let fall silent and the block goes again. False when the device
  // ended the exchange or went away.
  bool RepeatAfterLateEndOfBlock();
  void CountProgrammed();
  // Writes the restart frame; true only when all of it went out.
  bool WriteRestart();
  // The restart frame after the last pass completed: Completed, or
  // RestartNotSent when it could not be written whole.
  Ending RestartAfterLastPass();
  // One byte read and dropped, as bounded pauses between exchanges; false when the device is gone.
  bool DiscardRead();
  // Raw single-byte exchanges of the verification prelude; false when the device is gone.
  bool WriteByte(uint8_t byte);
  bool ReadBytes(uint8_t* buffer, size_t count, size_t& received);
  void PurgePort();

  bool Cancelled() const;
  bool Disconnected() const { return m_bDisconnected; }
  void Progress(int pos, const std::string& text);
  void Box(const std::string& text);
  void Log(const std::string& line);

  // The final box, the port purged, the progress run ended, the controls given
  // back, and m_pWorker cleared when it still names this thread: the last use
  // of the document.
  void Finish(Ending ending, const FinalTexts& texts);

 private:
  // A read or write found the device gone: said once, and nothing more is sent.
  void NoteDisconnected();

  COVUpdateDoc& m_doc;
  MainFormLink* m_form;
  OVTransferCounters& m_counters;
  std::optional<serial::LinkContext> m_link;
  bool m_bDisconnected = false;
  int m_nRange;
  int m_nRunBlocks = 1;
  int m_nShownPos = 0;
};

}  // namespace upload
