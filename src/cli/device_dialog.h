#pragma once
// The device information dialog on the command line: the same dialog (its
// initialisation, its OK rule, its OK and Cancel), shown as text and answered
// from the command's options or the terminal.

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "cli/prompt.h"

class SerialNumberDlg;
namespace platform {
class Window;
}

// Why the device could not keep number as its serial number, or "" when it
// can: the dialog's 8 to 12 characters, printable ASCII only, not blanks only.
// The device stores bytes and reads a first byte of 0xFF as no number at all,
// so anything outside ASCII would be cut or lost there. Starts with a verb
// ("takes ...", "cannot ..."): the caller names the number.
std::string SerialNumberProblem(const std::string& number);

// Verdicts as words: "no", "yes", "cannot tell".
const char* VerdictText(int check);

// The dialog's contents as text: the device column, the file column and the
// verdicts when withFile, the special information and the serial number.
std::string DeviceDialogText(const SerialNumberDlg& dialog, bool withFile);

struct DeviceDialogRecord;
inline constexpr const char* kDeviceTypeLabel = "Device Type:";
inline constexpr const char* kSerialNumberLabel = "Serial Number:";
// The device's value on a line of DeviceDialogText that starts with label
// (kDeviceTypeLabel, kSerialNumberLabel); none for any other line.
std::optional<std::string> DeviceDialogColumn(const std::string& line, const std::string& label);

struct DeviceDialogAnswers {
  std::optional<std::string> serialNumber;  // typed into an empty serial number field
  bool withFile = false;
  // How the compatibility questions that OK asks are answered; none: as every other question.
  std::optional<AnswerPolicy> okQuestions;
  // Gives the number for a device that needs one (--serial-from); none, with
  // the reason, declines the device.
  std::function<std::optional<std::string>(std::string& refusal)> takeSerialNumber = nullptr;
  // Called once the dialog was answered, with what it showed.
  std::function<void(const DeviceDialogRecord&)> answered = nullptr;
};

// What the dialog showed, as the device reported it.
struct DeviceDialogRecord {
  bool shown = false;
  std::optional<std::string> reportedSerialNumber;
  std::string fileType;
  std::string fileHardware;
  std::string fileFirmware;
  int verdicts[3] = {0, 0, 0};  // type, hardware, firmware
  std::optional<std::string> enteredSerialNumber;
  bool confirmed = false;
  // Why the device was declined without asking (no number left for it).
  std::optional<std::string> refusal;
};

// Answers one modal run of the dialog (the console host's default for it):
// shows it on `show`, fills in the serial number and confirms or declines it.
void AnswerDeviceDialog(platform::Window& window, CliPrompter& prompter, std::ostream& show,
                        const DeviceDialogAnswers& answers, DeviceDialogRecord& record);
