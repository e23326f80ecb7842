#include "update/upload_session.h"

#include <algorithm>

#include "app/update_doc.h"
#include "platform/app/worker_thread.h"
#include "platform/window/host.h"
#include "serial/device_codes.h"
#include "update/device_operation.h"
#include "update/operation_end.h"
#include "update/upload_frames.h"

namespace upload {

const FinalTexts kTalvexUnitTexts = {
    "Transmission completed!  The Talvex Unit should now restart automatically.",
    "Transmission Terminated.  Power off and on the Talvex Unit and try to upload again."};
const FinalTexts kConsoleTexts = {
    "Transmission completed!  The Talvex Unit  should now restart automatically.",
    "Transmission Terminated.  Power off and on the Talvex Unit  and try to upload again."};

namespace {
constexpr int kProgrammingWaitReads = 60;
// Answers still to come after a doubtful end of block: an acknowledgement and a
// verdict for each of two copies of the frame, and room for a duplicate.
constexpr unsigned kLateEndOfBlockAnswers = 5;
constexpr const char* kLogLateEndOfBlock = "Block Error -- End of Block answered late";
}  // namespace

bool WaitEnd::Programmed() const { return !disconnected && (!received || lastByte == devcode::kProcessed); }

UploadSession::UploadSession(COVUpdateDoc& doc)
    : m_doc(doc), m_form(doc.m_pView), m_counters(doc.m_transfer), m_nRange(doc.m_nWorkerRange) {
  m_counters = OVTransferCounters{};
  m_counters.outcome = OVTransferCounters::Outcome::Running;
  if (doc.m_hPort) m_link.emplace(serial::LinkContext{*doc.m_hPort, m_form});
}

int UploadSession::BlockPosition(int blockInRun, int step) {
  // The range begins at 1 and its high end is kept for completion.
  const long long span = std::max(m_nRange - 2, 0);
  const long long done = static_cast<long long>(blockInRun) * kStepsPerBlock + step;
  const long long total = static_cast<long long>(m_nRunBlocks) * kStepsPerBlock;
  const int pos = 1 + static_cast<int>(std::clamp(done, 0LL, total) * span / total);
  m_nShownPos = std::max(m_nShownPos, pos);
  return m_nShownPos;
}

void UploadSession::ProgressComplete() {
  m_nShownPos = m_nRange;
  if (m_form != nullptr) m_form->SetProgressPos(m_nRange, std::string());
}

bool UploadSession::Send(const uint8_t* frame, int length, const std::string& text, int pos, bool wait) {
  if (!m_link || m_bDisconnected) return false;
  const bool acknowledged = serial::SendFrame(length, frame, text, std::max(pos, m_nShownPos), *m_link, wait);
  if (m_link->tries > 0) {
    ++m_counters.framesSent;
    m_counters.framesResent += m_link->tries - 1;
  }
  if (m_link->disconnected) {
    // SendFrame has said so already, in a box only.
    Log(OneLine(serial::kMsgConnectionLost));
    m_bDisconnected = true;
    m_counters.disconnected = true;
  }
  return acknowledged;
}

WaitEnd UploadSession::ProgrammingWait(const char* unit, int pos) {
  WaitEnd end;
  if (!m_link || m_bDisconnected) {
    end.disconnected = true;
    return end;
  }
  // The first verdict ends the wait, and nothing is discarded before it: a device
  // that programs fast may have sent its verdict already. A duplicate of the
  // end-of-block frame's acknowledgement is no verdict (FA) and is passed over;
  // a duplicated verdict is still waiting when the next frame is written, and
  // SendFrame discards it there. Left as it is: a device that acknowledged the
  // end-of-block frame itself with F4 could have a duplicate of that F4 taken
  // for its verdict, and nothing on the line tells the two apart.
  for (int secondsLeft = kProgrammingWaitReads; secondsLeft >= 1; --secondsLeft) {
    Progress(pos, std::string("Waiting for ") + unit + " to program block.  Timeout: " + std::to_string(secondsLeft) +
                      " s");
    uint8_t answer = 0;
    const platform::IoResult read = m_link->port.Read(&answer, 1);
    if (read.disconnected) {
      // A pulled cable is no verdict: the block is not counted as programmed.
      NoteDisconnected();
      end.disconnected = true;
      return end;
    }
    end.received = read.transferred == 1;
    end.lastByte = end.received ? answer : 0;
    if (end.received && devcode::IsProgrammingVerdict(answer)) break;
    if (Cancelled()) break;
  }
  return end;
}

void UploadSession::CountProgrammed() { ++m_counters.blocksProgrammed; }

bool UploadSession::RepeatAfter(const WaitEnd& wait) {
  if (wait.Programmed()) {
    CountProgrammed();
    return false;
  }
  const uint8_t code = wait.lastByte;
  ++m_counters.errors[code];
  ++m_counters.blocksRepeated;
  Log("Block Error");
  if (devcode::IsProgrammingError(code)) {
    const std::string name = devcode::ErrorCodeName(code);
    Log("Block Error -- " + name);
    Box("Error updating block:\n\nError Code: " + name);
  }
  return true;
}

bool UploadSession::RepeatAfterLateEndOfBlock() {
  ++m_counters.blocksRepeated;
  Log(kLogLateEndOfBlock);
  if (!m_link || m_bDisconnected) return false;
  const bool quiet = serial::ReadUntilSilent(*m_link, kLateEndOfBlockAnswers);
  if (m_link->disconnected) {
    m_bDisconnected = true;
    m_counters.disconnected = true;
  }
  return quiet;
}

bool UploadSession::WriteRestart() {
  if (!m_link || m_bDisconnected) return false;
  const platform::IoResult written = m_link->port.Write(kRestartFrame.data(), kRestartFrame.size());
  if (written.transferred > 0) ++m_counters.framesSent;
  if (written.disconnected) NoteDisconnected();
  return !written.disconnected && written.transferred == kRestartFrame.size();
}

Ending UploadSession::RestartAfterLastPass() {
  if (WriteRestart()) return Ending::Completed;
  m_counters.restartNotSent = true;
  return Ending::RestartNotSent;
}

bool UploadSession::DiscardRead() {
  uint8_t ignored = 0;
  size_t received = 0;
  return ReadBytes(&ignored, 1, received);
}

bool UploadSession::WriteByte(uint8_t byte) {
  if (!m_link || m_bDisconnected) return false;
  const platform::IoResult written = m_link->port.Write(&byte, 1);
  if (written.disconnected) NoteDisconnected();
  return !written.disconnected;
}

bool UploadSession::ReadBytes(uint8_t* buffer, size_t count, size_t& received) {
  received = 0;
  if (!m_link || m_bDisconnected) return false;
  const platform::IoResult read = m_link->port.Read(buffer, count);
  received = read.transferred;
  if (read.disconnected) NoteDisconnected();
  return !read.disconnected;
}

void UploadSession::PurgePort() {
  if (m_link) m_link->port.Purge();
}

void UploadSession::NoteDisconnected() {
  if (m_bDisconnected) return;
  m_bDisconnected = true;
  m_counters.disconnected = true;
  TellOperationEnd(m_doc, serial::kMsgConnectionLost);
}

bool UploadSession::Cancelled() const { return m_form != nullptr && m_form->m_bCancel.load(); }

void UploadSession::Progress(int pos, const std::string& text) {
  m_nShownPos = std::max(m_nShownPos, pos);
  if (m_form != nullptr) m_form->SetProgressPos(m_nShownPos, text);
}

void UploadSession::Box(const std::string& text) { platform::MessageBox(text, platform::Buttons::Ok); }

void UploadSession::Log(const std::string& line) { m_doc.m_logView.AppendLine(line); }

void UploadSession::Finish(Ending ending, const FinalTexts& texts) {
  // The firmware is in the device even when its restart could not be sent.
  const bool completed = ending != Ending::Terminated;
  m_counters.outcome = completed ? OVTransferCounters::Outcome::Completed : OVTransferCounters::Outcome::Terminated;
  if (completed) ProgressComplete();
  const char* message = ending == Ending::RestartNotSent ? kMsgRestartNotSent
                        : completed                      ? texts.completed
                                                         : texts.terminated;
  TellOperationEnd(m_doc, message);
  LogOutcome(m_doc, completed ? "completed" : m_bDisconnected ? "connection lost" : "terminated");
  PurgePort();
  if (m_form != nullptr) m_form->EndProgress();
  GiveControlsBack(m_doc);
  // After this the document may be gone (the exit guard lets go of it), and so may
  // the UI thread: nothing below touches either.
  platform::WorkerThread* self = platform::CurrentWorkerThread();
  if (self != nullptr) m_doc.m_pWorker.compare_exchange_strong(self, nullptr);
}

}  // namespace upload
