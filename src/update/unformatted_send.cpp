#include "update/unformatted_send.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/update_doc.h"
#include "firmware/hex_file.h"
#include "platform/serial/serial_port.h"
#include "platform/window/host.h"
#include "serial/device_codes.h"
#include "serial/link_messages.h"
#include "update/operation_end.h"

namespace {

// A line the device keeps answering 0xFE is not sent for ever: after this many
// resends the operator is asked whether to give up, as for a silent device.
constexpr int kMaxLineResends = 3;

constexpr const char* kNotCompleted =
    "File transfer not completed successfully.  Upload will have to be restarted.";

std::string RecordText(int sent, int records) {
  char text[96];
  std::snprintf(text, sizeof text, "Sending OVHex File : Record %d/%d", sent, records);
  return text;
}

std::string CompletedText(int delivered) {
  char text[128];
  std::snprintf(text, sizeof text, "File transfer completed successfully.\n  Number of records written to device:  %d",
                delivered);
  return text;
}

enum class LineAnswer { Accepted, Resend, Ended, Abandoned, Gone };

bool CancelPressed(const MainFormLink* form) { return form != nullptr && form->m_bCancel.load(); }

bool OperatorGivesUp() {
  return platform::MessageBox(serial::kNotRespondingPrompt, platform::Buttons::YesNo) == platform::Answer::Yes;
}

// Reads until the device answers the line with one of its three codes. Silence
// and stray bytes alike let the UI run and ask the operator every 20 reads
// whether to give up. Cancel ends the wait once the line's answer is in, or
// after one more silent read: an answer left unread would be taken by the next
// handshake as the device's.
LineAnswer AwaitLineAnswer(COVUpdateDoc& doc, platform::SerialPort& port, MainFormLink* form) {
  unsigned unansweredReads = 0;
  bool cancelSeen = false;
  for (;;) {
    uint8_t answer = 0x20;
    const platform::IoResult read = port.Read(&answer, 1);
    if (read.disconnected) {
      TellOperationEnd(doc, serial::kMsgConnectionLost);
      return LineAnswer::Gone;
    }
    if (read.transferred == 1) {
      if (answer == devcode::kAck) return LineAnswer::Accepted;
      if (answer == devcode::kBadChecksum) return LineAnswer::Resend;
      if (answer == devcode::kNoPacket) return LineAnswer::Ended;
    }
    if (cancelSeen) return LineAnswer::Abandoned;
    if (CancelPressed(form)) {
      cancelSeen = true;
      continue;
    }
    if (platform::Host* host = platform::GetHost(); host != nullptr && host->IsUiThread()) host->PumpEvents();
    if (++unansweredReads % serial::kPromptEvery == 0 && OperatorGivesUp()) return LineAnswer::Abandoned;
  }
}

}  // namespace

UnformattedSendResult SendUnformattedFile(COVUpdateDoc& doc) {
  UnformattedSendResult result;
  if (doc.m_hPort == nullptr || doc.GetHexFile() == nullptr) return result;
  MainFormLink* form = doc.m_pView;
  const int records = doc.GetRecordCount();
  if (form != nullptr) form->BeginProgress(1, records, RecordText(0, records), 1);

  // 0xFA takes the next record and 0xFE sends the same line again, as every other
  // exchange of the device reads its answers.
  std::string line;
  const OVHexFile* next = doc.GetHexFile();
  int resends = 0;
  bool sendNext = true;
  bool stop = false;
  bool gone = false;
  while (!stop && (next != nullptr || !sendNext)) {
    if (sendNext) {
      next = next->GetRecordText(line);
      resends = 0;
    }
    const platform::IoResult written =
        doc.m_hPort->Write(reinterpret_cast<const uint8_t*>(line.data()), line.size());
    if (written.disconnected) {
      TellOperationEnd(doc, serial::kMsgConnectionLost);
      gone = true;
      break;
    }
    ++result.linesWritten;
    // The bar counts acknowledged records, so it is full exactly when the last one is.
    if (form != nullptr) form->SetProgressPos(result.recordsDelivered, RecordText(result.recordsDelivered + 1, records));

    switch (AwaitLineAnswer(doc, *doc.m_hPort, form)) {
      case LineAnswer::Accepted:
        ++result.recordsDelivered;
        sendNext = true;
        break;
      case LineAnswer::Resend:
        sendNext = false;
        if (++resends >= kMaxLineResends + 1) {
          stop = OperatorGivesUp();
          resends = 0;
        }
        break;
      case LineAnswer::Gone:
        gone = true;
        stop = true;
        break;
      case LineAnswer::Ended:
      case LineAnswer::Abandoned:
        stop = true;
        break;
    }
    if (CancelPressed(form)) stop = true;
  }
  result.completed = result.recordsDelivered == records && next == nullptr && sendNext;
  if (form != nullptr && result.completed) form->SetProgressPos(records, std::string());
  if (form != nullptr) form->EndProgress();
  // Whatever the device still says about the last line must not reach the next exchange.
  if (!result.completed && !gone) doc.m_hPort->Purge();

  TellOperationEnd(doc, result.completed ? CompletedText(result.recordsDelivered) : kNotCompleted);
  return result;
}
