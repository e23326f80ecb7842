#include "update/unformatted_send.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/update_doc.h"
#include "firmware/hex_file.h"
#include "platform/host.h"
#include "platform/serial/serial_port.h"
#include "serial/device_codes.h"
#include "serial/link_messages.h"

namespace {

// A line the device keeps answering 0xFE is not sent for ever: after this many
// resends the send ends as not completed.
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

enum class LineAnswer { Accepted, Resend, Ended, Abandoned };

// Reads until the device answers the line with one of its three codes. Silence
// and stray bytes alike let the UI run and ask the operator every 20 reads
// whether to give up, and Cancel is honoured between reads, so a device that
// never answers, or keeps sending noise, cannot hold the program.
LineAnswer AwaitLineAnswer(platform::SerialPort& port, MainFormLink* form) {
  unsigned unansweredReads = 0;
  for (;;) {
    if (form != nullptr && form->m_bCancel.load()) return LineAnswer::Abandoned;
    uint8_t answer = 0x20;
    const platform::IoResult read = port.Read(&answer, 1);
    if (read.disconnected) {
      platform::MessageBox(serial::kMsgConnectionLost);
      return LineAnswer::Abandoned;
    }
    if (read.transferred == 1) {
      if (answer == devcode::kAck) return LineAnswer::Accepted;
      if (answer == devcode::kBadChecksum) return LineAnswer::Resend;
      if (answer == devcode::kNoPacket) return LineAnswer::Ended;
    }
    if (platform::Host* host = platform::GetHost(); host != nullptr && host->IsUiThread()) host->PumpEvents();
    if (++unansweredReads % serial::kPromptEvery == 0 &&
        platform::MessageBox(serial::kNotRespondingPrompt, platform::Buttons::YesNo) == platform::Answer::Yes)
      return LineAnswer::Abandoned;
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
  while (!stop && (next != nullptr || !sendNext)) {
    if (sendNext) {
      next = next->GetRecordText(line);
      resends = 0;
    }
    const platform::IoResult written =
        doc.m_hPort->Write(reinterpret_cast<const uint8_t*>(line.data()), line.size());
    if (written.disconnected) {
      platform::MessageBox(serial::kMsgConnectionLost);
      break;
    }
    ++result.linesWritten;
    if (form != nullptr) form->SetProgressPos(result.recordsDelivered + 1, RecordText(result.recordsDelivered + 1, records));

    switch (AwaitLineAnswer(*doc.m_hPort, form)) {
      case LineAnswer::Accepted:
        ++result.recordsDelivered;
        sendNext = true;
        break;
      case LineAnswer::Resend:
        sendNext = false;
        stop = ++resends > kMaxLineResends;
        break;
      case LineAnswer::Ended:
      case LineAnswer::Abandoned:
        stop = true;
        break;
    }
    if (form != nullptr && form->m_bCancel.load()) stop = true;
  }
  if (form != nullptr) form->EndProgress();

  result.completed = result.recordsDelivered == records && next == nullptr && sendNext;
  platform::MessageBox(result.completed ? CompletedText(result.recordsDelivered) : kNotCompleted, platform::Buttons::Ok);
  return result;
}
