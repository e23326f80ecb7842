#pragma once
// What the device commands share: the port opened for the document, the
// device information dialog answered on the command line for the length of
// one operation, and the device's answers as JSON.

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "cli/device_dialog.h"
#include "cli/report_values.h"
#include "ui/serial_number_dlg.h"
#include "update/dispatcher.h"

// Opens PORT (COM1 to COM4 or a device path) for the document at the default
// line settings; kExitOk, or kExitNoDevice after a message on the error stream
// that gives the reason (also in reason: why the port was refused, or the
// system's text).
int OpenDevicePort(CliContext& ctx, const std::string& port, std::string& reason);

// The device information dialog of the document's operations, shown on `show`
// and answered from `answers`, while this object lives; the port is closed at its end.
class DeviceDialogSession {
 public:
  DeviceDialogSession(CliContext& ctx, std::ostream& show, DeviceDialogAnswers answers);
  ~DeviceDialogSession();
  DeviceDialogSession(const DeviceDialogSession&) = delete;
  DeviceDialogSession& operator=(const DeviceDialogSession&) = delete;

  const DeviceDialogRecord& Record() const { return m_record; }

 private:
  CliContext& m_ctx;
  SerialNumberDlgPrompt m_prompt;
  DeviceDialogAnswers m_answers;
  DeviceDialogRecord m_record;
};

// What the device reported; null when none answered.
nlohmann::json DeviceJson(const COVUpdateDoc& doc, const DeviceDialogRecord& dialog);
// The rate the device answered at; null when none answered.
nlohmann::json AnsweredBaudJson(const COVUpdateDoc& doc);

// The meaning of the options `device` and `update` share, for their --help.
inline constexpr const char* kPortHelp =
    "the serial port of the device: COM1 to COM4 (mapped as in the desktop program) or a device path";
inline constexpr const char* kYesHelp =
    "answer Yes to the license agreement, the configuration warning and the device information dialog "
    "(without a terminal every question is answered No)";
inline constexpr const char* kSerialHelp =
    "the serial number for a device that has none: 8 to 12 printable ASCII characters";
inline constexpr const char* kSerialOptionalHelp =
    "Override 01: a device without a serial number may stay without one (an empty entry is accepted)";
inline constexpr const char* kDeviceJsonHelp =
    "print one JSON object with the result on standard output, whatever happens; the messages and "
    "the dialog go to standard error";

// The problem of --serial NUMBER, which must be what the device can keep (SerialNumberProblem); "" when it does.
std::string SerialOptionProblem(const std::optional<std::string>& serial);

// How a device operation ended, in words for the reports.
const char* OperationOutcomeText(UpdateResult result);
inline constexpr const char* kOutcomeNoFile = "no file";
inline constexpr const char* kOutcomeNoPort = "no port";

// The reports' reason: why the operation did not succeed, in the words the
// operator was shown; null when it succeeded.
nlohmann::json ReasonJson(int exitStatus, const std::string& reason);
