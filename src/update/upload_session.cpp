#include "update/upload_session.h"

#include "app/update_doc.h"
#include "platform/app/worker_thread.h"
#include "platform/host.h"
#include "serial/device_codes.h"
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
}  // namespace

bool WaitEnd::Programmed() const { return !disconnected && (!received || lastByte == devcode::kProcessed); }

UploadSession::UploadSession(COVUpdateDoc& doc) : m_doc(doc), m_form(doc.m_pView), m_counters(doc.m_transfer) {
  m_counters = OVTransferCounters{};
  m_counters.outcome = OVTransferCounters::Outcome::Running;
  if (doc.m_hPort) m_link.emplace(serial::LinkContext{*doc.m_hPort, m_form});
}

bool UploadSession::Send(const uint8_t* frame, int length, const std::string& text, int pos, bool wait) {
  if (!m_link || m_bDisconnected) return false;
  const bool acknowledged = serial::SendFrame(length, frame, text, pos, *m_link, wait);
  if (m_link->tries > 0) {
    ++m_counters.framesSent;
    m_counters.framesResent += m_link->tries - 1;
  }
  if (m_link->disconnected) {
    // SendFrame has said so already.
    m_bDisconnected = true;
    m_counters.disconnected = true;
  }
  return acknowledged;
}

WaitEnd UploadSession::ProgrammingWait(const char* unit, int step) {
  WaitEnd end;
  if (!m_link || m_bDisconnected) {
    end.disconnected = true;
    return end;
  }
  for (int secondsLeft = kProgrammingWaitReads; secondsLeft >= 1; --secondsLeft) {
    Progress(step * secondsLeft, std::string("Waiting for ") + unit + " to program block.  Timeout: " +
                                     std::to_string(secondsLeft) + " s");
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
  Box(serial::kMsgConnectionLost);
}

bool UploadSession::Cancelled() const { return m_form != nullptr && m_form->m_bCancel.load(); }

void UploadSession::Progress(int pos, const std::string& text) {
  if (m_form != nullptr) m_form->SetProgressPos(pos, text);
}

void UploadSession::Box(const std::string& text) { platform::MessageBox(text, platform::Buttons::Ok); }

void UploadSession::Log(const std::string& line) { m_doc.m_logView.AppendLine(line); }

void UploadSession::Finish(Ending ending, const FinalTexts& texts) {
  // The firmware is in the device even when its restart could not be sent.
  const bool completed = ending != Ending::Terminated;
  m_counters.outcome = completed ? OVTransferCounters::Outcome::Completed : OVTransferCounters::Outcome::Terminated;
  if (ending == Ending::RestartNotSent) {
    Log(kMsgRestartNotSent);
    Box(kMsgRestartNotSent);
  } else {
    Box(completed ? texts.completed : texts.terminated);
  }
  PurgePort();
  if (m_form != nullptr) m_form->EndProgress();
  m_doc.GiveControlsBack();
  // After this the document may be gone (the exit guard lets go of it), and so may
  // the UI thread: nothing below touches either.
  platform::WorkerThread* self = platform::CurrentWorkerThread();
  if (self != nullptr) m_doc.m_pWorker.compare_exchange_strong(self, nullptr);
}

}  // namespace upload
