/*
 * Answers the device information dialog on the command line. AnswerDeviceDialog records what the
 * dialog shows and prints it through DeviceDialogText. It takes a serial number from --serial,
 * from the takeSerialNumber callback or from the terminal, then clicks OK or closes the dialog,
 * and the dialog always ends with Cancel when that did not end it. DeviceDialogColumn reads a
 * device value back out of that text by the same fixed column widths that DeviceDialogText writes.
 */
#include "cli/device_dialog.h"

#include <algorithm>
#include <cstring>

#include "app/update_doc.h"
#include "cli/prompt.h"
#include "res/resource_ids.h"
#include "ui/serial_number_dlg.h"

namespace {

// An absent control reads as empty text.
std::string Text(const platform::Window& window, int id) {
  const platform::Control* control = window.GetDlgItem(id);
  return control != nullptr ? control->GetWindowText() : std::string();
}

// An absent check box reads as 0, which VerdictText shows as "no".
int Check(const platform::Window& window, int id) {
  const auto* box = window.Item<platform::CheckBox>(id);
  return box != nullptr ? box->GetCheck() : 0;
}

// The columns of the dialog's text: labels, then the device's values.
constexpr size_t kLabelWidth = 18;
constexpr size_t kDeviceWidth = 22;

// Always adds one blank as a separator, and never cuts longer text, which pushes the later columns
// right. For example, Padded("Device Type:", 18) is 18 characters plus a blank: 19.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text + " ";
}

}  // namespace

// Checks in a fixed order: characters first, then length, then blanks only. So "ABC" gives "takes
// 8 to 12 characters, not 3", and "\tABCDEFGH" gives the printable-ASCII reason instead.
std::string SerialNumberProblem(const std::string& number) {
  const auto printable = [](unsigned char c) { return c >= 0x20 && c <= 0x7E; };
  if (!std::all_of(number.begin(), number.end(), printable))
    return "takes printable ASCII characters only (letters, digits, punctuation and blanks)";
  if (number.size() < static_cast<size_t>(SerialNumberDlg::kMinSerialNumberChars) ||
      number.size() > static_cast<size_t>(SerialNumberDlg::kSerialNumberChars))
    return "takes 8 to 12 characters, not " + std::to_string(number.size());
  if (number.find_first_not_of(' ') == std::string::npos) return "cannot be blanks only";
  return {};
}

// Any value other than checked or indeterminate, including 0, reads "no".
const char* VerdictText(int check) {
  switch (check) {
    case platform::CheckBox::kChecked: return "yes";
    case platform::CheckBox::kIndeterminate: return "cannot tell";
    default: return "no";
  }
}

std::string DeviceDialogText(const SerialNumberDlg& dialog, bool withFile) {
  struct Row {
    const char* label;
    int device;
    int file;
    int check;
  };
  static constexpr Row kRows[] = {
      {kDeviceTypeLabel, res::IDC_DEV_TYPE, res::IDC_FILE_TYPE, res::IDC_TYPE_OK},
      {"Hardware Version:", res::IDC_DEV_HARDWARE, res::IDC_FILE_HARDWARE, res::IDC_HARDWARE_OK},
      {"Firmware Version:", res::IDC_DEV_FIRMWARE, res::IDC_FILE_FIRMWARE, res::IDC_FIRMWARE_OK},
  };
  // The dialog's title comes first, on a line of its own.
  std::string text = dialog.GetWindowText() + "\n";
  std::string heads = Padded("", kLabelWidth) + Padded("Device Information", kDeviceWidth);
  if (withFile) heads += Padded("Hex File Information", 24) + "Version OK?";
  // Trailing blanks are dropped, so a line never ends in the padding of an empty last column.
  heads.erase(heads.find_last_not_of(' ') + 1);
  text += heads + "\n";
  for (const Row& row : kRows) {
    std::string line = Padded(row.label, kLabelWidth) + Padded(Text(dialog, row.device), kDeviceWidth);
    if (withFile) line += Padded(Text(dialog, row.file), 24) + VerdictText(Check(dialog, row.check));
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  text += "Special Information:\n";
  std::string special = Text(dialog, res::IDC_SPECIAL_INFO);
  // Splits on CRLF and indents each piece by two blanks. "a\r\nb" gives "  a\n  b\n"; a trailing
  // CRLF adds no empty line, and empty text adds no line at all.
  for (size_t start = 0; start < special.size();) {
    size_t end = special.find("\r\n", start);
    if (end == std::string::npos) end = special.size();
    text += "  " + special.substr(start, end - start) + "\n";
    start = end + 2;
  }
  const std::string serial = Text(dialog, res::IDC_SERIAL_NUMBER);
  text += Padded(kSerialNumberLabel, kLabelWidth) + (serial.empty() ? "<none>" : serial) + "\n";
  return text;
}

std::optional<std::string> DeviceDialogColumn(const std::string& line, const std::string& label) {
  // The value starts after the 18-character label column and its separating blank, and is at most
  // 22 characters wide. A line no longer than the label column has no value.
  if (line.size() <= kLabelWidth || line.compare(0, label.size(), label) != 0) return std::nullopt;
  // The serial number's line has nothing after the device's value.
  std::string value = label == kSerialNumberLabel ? line.substr(kLabelWidth + 1)
                                                  : line.substr(kLabelWidth + 1, kDeviceWidth);
  value.erase(value.find_last_not_of(' ') + 1);
  return value;
}

void AnswerDeviceDialog(platform::Window& window, CliPrompter& prompter, std::ostream& show,
                        const DeviceDialogAnswers& answers, DeviceDialogRecord& record) {
  // Any window other than this dialog is cancelled unanswered.
  auto* dialog = dynamic_cast<SerialNumberDlg*>(&window);
  if (dialog == nullptr) {
    window.EndDialog(platform::kIdCancel);
    return;
  }
  const COVUpdateDoc& doc = *dialog->m_pDoc;
  // A first byte of 0xFF means the device holds no number. Otherwise the number is read up to the
  // first NUL, at most 16 bytes.
  const bool hasNumber = doc.m_DeviceInfo[0] != 0xFF;
  record.shown = true;
  if (hasNumber)
    record.reportedSerialNumber.emplace(reinterpret_cast<const char*>(doc.m_DeviceInfo),
                                        ::strnlen(reinterpret_cast<const char*>(doc.m_DeviceInfo), 16));
  record.fileType = Text(window, res::IDC_FILE_TYPE);
  record.fileHardware = Text(window, res::IDC_FILE_HARDWARE);
  record.fileFirmware = Text(window, res::IDC_FILE_FIRMWARE);
  record.verdicts[0] = Check(window, res::IDC_TYPE_OK);
  record.verdicts[1] = Check(window, res::IDC_HARDWARE_OK);
  record.verdicts[2] = Check(window, res::IDC_FIRMWARE_OK);
  show << DeviceDialogText(*dialog, answers.withFile) << std::flush;

  platform::Edit* serial = dialog->m_editSerialNumber;
  // A number is filled in only for a device without one whose field accepts input.
  if (!hasNumber && serial->IsEnabled()) {
    std::string refusal;
    if (answers.serialNumber) {
      serial->UserSetText(*answers.serialNumber);
    } else if (answers.takeSerialNumber) {
      if (const auto number = answers.takeSerialNumber(refusal)) {
        serial->UserSetText(*number);
      } else {
        show << refusal << "\n" << std::flush;
        record.refusal = refusal;
      }
    } else {
      // The dialog's own rule decides when the number will do, once the device could keep it.
      while (!dialog->m_btnOK->IsEnabled()) {
        const auto line = prompter.ReadLine("Serial Number (8 to 12 characters): ");
        if (!line) break;
        if (const std::string problem = SerialNumberProblem(*line); !line->empty() && !problem.empty()) {
          show << "The serial number " << problem << ".\n" << std::flush;
          continue;
        }
        serial->UserSetText(*line);
      }
    }
    if (!serial->GetWindowText().empty()) record.enteredSerialNumber = serial->GetWindowText();
  } else if (answers.serialNumber) {
    show << "The device has a serial number: --serial is not used.\n" << std::flush;
  }

  // A refusal skips the question. The OK questions' policy applies only for the click and is
  // restored after it.
  if (!record.refusal && dialog->m_btnOK->IsEnabled() && prompter.Confirm("Accept the device information?")) {
    const AnswerPolicy before = prompter.Policy();
    if (answers.okQuestions) prompter.SetPolicy(*answers.okQuestions);
    dialog->m_btnOK->UserClick();
    prompter.SetPolicy(before);
    // Confirmed only when the click really ended the modal run with OK; OK's own questions can
    // still stop it.
    record.confirmed = window.IsModalEnded() && window.ModalResult() == platform::kIdOk;
  } else {
    // A declined device keeps no entered number in the record.
    record.enteredSerialNumber.reset();
    window.UserClose();
  }
  // Whatever path was taken, the modal run ends, with Cancel when nothing else ended it.
  if (!window.IsModalEnded()) window.EndDialog(platform::kIdCancel);
  if (answers.answered) answers.answered(record);
}
