/*
 * Each message goes to the log and the form's status caption as one line and to its box unchanged,
 * and the box's answer is returned. Refuse joins that telling to the Refused result and the giving
 * back of the controls. OutcomeText gives the words that LogOutcome writes after its fixed prefix.
 */
#include "update/operation_end.h"

#include "app/update_doc.h"
#include "update/device_operation.h"

// The blanks within a line stay as the message has them.
std::string OneLine(const std::string& text) {
  std::string line;
  bool lineBreak = false;
  // For example "A\n  B \r\n" gives "A B". The blanks after the break are skipped, "B " is
  // appended after one blank, and the trailing blank is trimmed at the "\r".
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lineBreak = true;
      continue;
    }
    if (lineBreak && c == ' ') continue;
    // A break at the start adds no blank because the line is still empty. A "\r\n" pair gives a
    // single blank because the flag only records that some break was seen.
    if (lineBreak && !line.empty()) line += ' ';
    lineBreak = false;
    line += c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

platform::Answer TellOperationEnd(COVUpdateDoc& doc, const std::string& message, platform::Icon icon) {
  const std::string line = OneLine(message);
  doc.m_logView.AppendLine(line);
  if (doc.m_pView != nullptr) doc.m_pView->ShowStatus(line);
  return platform::MessageBox(message, platform::Buttons::Ok, icon);
}

void Refuse(COVUpdateDoc& doc, const char* message) {
  TellOperationEnd(doc, message);
  // The box comes before the result is set, so the controls are given back only after the operator
  // has dismissed it.
  doc.m_nLastResult = UpdateResult::Refused;
  GiveControlsBack(doc);
}

void LogOutcome(COVUpdateDoc& doc, const std::string& outcome) { doc.m_logView.AppendLine(kLogOutcomePrefix + outcome); }

const char* OutcomeText(UpdateResult result, bool linkLost) {
  switch (result) {
    case UpdateResult::Cancelled: return "cancelled";
    // Only this result depends on linkLost. None falls out of the switch to "ended".
    case UpdateResult::ConnectionError: return linkLost ? "connection lost" : "no device";
    case UpdateResult::Refused: return "refused";
    case UpdateResult::NotSupported: return "not supported";
    case UpdateResult::DeviceChecked: return "device read";
    case UpdateResult::SerialProgrammed: return "serial number programmed";
    case UpdateResult::SerialFailed: return "serial number not programmed";
    case UpdateResult::WorkerStarted: return "transfer started";
    case UpdateResult::Completed: return "completed";
    case UpdateResult::Terminated: return "terminated";
    case UpdateResult::None: break;
  }
  return "ended";
}
