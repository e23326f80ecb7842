/*
 * Shows what the device reports beside what the loaded file declares, and collects the serial
 * number. OnInitDialog fills both columns, copies the three check results into the verdict
 * members, and either opens the serial number field when the device has none or shows the device's
 * own number. Each edit of that field reruns ApplyOkRule. OnOK, during an update, runs AcceptsFile
 * first, then writes the number back into the document's device information block through
 * StoreSerialNumber.
 */
#include "ui/serial_number_dlg.h"

#include <algorithm>
#include <cstring>

#include "app/update_doc.h"
#include "platform/window/data_exchange.h"
#include "platform/window/host.h"
#include "res/resources.h"
#include "serial/device_codes.h"
#include "ui/device_info_texts.h"

using namespace res;

namespace {

constexpr const char* kMsgNotForProduct =
    "This hex file does not contain firmware for this product.\nPlease contact Quarrow Corporation Technical Support "
    "for the correct firmware for this product.";
constexpr const char* kMsgTypeUnknown =
    "OVUpdate is unable to determine if this firmware is designed for your device.\nThis firmware may not be "
    "compatible with it.\nAre you sure you would like to proceed?";
constexpr const char* kMsgNotForHardware =
    "This hex file does not contain firmware designed to work with this type of hardware.\nPlease contact Quarrow "
    "Corporation Technical Support for the correct firmware for this product.";
constexpr const char* kMsgHardwareUnknown =
    "OVUpdate is unable to determine the hardware version in this unit.\nThis firmware may not be compatible with "
    "it.\nAre you sure you would like to proceed?";
constexpr const char* kMsgFirmwareNotNewer =
    "This hex file contains firmware that is older than or equivalent to your current firmware.\nAre you sure you "
    "would like to reprogram this product?";
constexpr const char* kMsgFirmwareUnknown =
    "OVUpdate is unable to determine if this firmware is a later version than your current firmware.\nAre you sure "
    "you would like to reprogram this product?";
constexpr const char* kMsgNoSerialNumber =
    "If Talvex Unit has not had a serial number programmed.  It cannot be used until it has one.  \nPlease contact "
    "Quarrow Corporation Technical Support for assistance.";
constexpr const char* kNone = "<none>";

// Check results: 0 is a mismatch and 2 means the check could not tell; any other value passes
// AcceptsFile.
constexpr int kMismatch = 0;
constexpr int kCannotTell = 2;
constexpr size_t kDeviceInfoChars = 16;

// True only when the user answers Yes to the warning.
bool Proceed(const char* question) {
  return platform::MessageBox(question, platform::Buttons::YesNo, platform::Icon::Warning) == platform::Answer::Yes;
}

}  // namespace

SerialNumberDlg::SerialNumberDlg(COVUpdateDoc& doc) : Window(*FindDialog(IDD_SERIAL_NUMBER)), m_pDoc(&doc) {
  BindNotify(IDC_SERIAL_NUMBER, platform::Notification::EditChange, [this] { OnSerialNumberChange(); });
}

void SerialNumberDlg::DoDataExchange(platform::DataExchange& dx) {
  platform::DDX_Control(dx, IDC_DEV_HARDWARE, m_lblDevHardware);
  platform::DDX_Control(dx, IDC_DEV_FIRMWARE, m_lblDevFirmware);
  platform::DDX_Control(dx, IDC_DEV_TYPE, m_lblDevType);
  platform::DDX_Control(dx, IDC_SPECIAL_INFO, m_editSpecial);
  platform::DDX_Control(dx, platform::kIdOk, m_btnOK);
  platform::DDX_Control(dx, platform::kIdCancel, m_btnCancel);
  platform::DDX_Control(dx, IDC_SERIAL_NUMBER, m_editSerialNumber);
  platform::DDX_Text(dx, IDC_SERIAL_NUMBER, m_strSerialNumber);
  // The limit is the typing's: a device's own number of up to 16 characters is shown and kept whole.
  if (!dx.IsSaving()) platform::DDV_MaxChars(dx, m_strSerialNumber, kSerialNumberChars);
  platform::DDX_Check(dx, IDC_TYPE_OK, m_nTypeOK);
  platform::DDX_Check(dx, IDC_FIRMWARE_OK, m_nFirmwareOK);
  platform::DDX_Check(dx, IDC_HARDWARE_OK, m_nHardwareOK);
  platform::DDX_Text(dx, IDC_FILE_TYPE, m_strFileType);
  platform::DDX_Text(dx, IDC_FILE_FIRMWARE, m_strFileFirmware);
  platform::DDX_Text(dx, IDC_FILE_HARDWARE, m_strFileHardware);
}

bool SerialNumberDlg::OnInitDialog() {
  Window::OnInitDialog();
  COVUpdateDoc& doc = *m_pDoc;
  m_strSerialNumber.clear();
  m_lblDevType->SetWindowText(TypeDisplayName(doc.m_szDevType));
  m_lblDevHardware->SetWindowText(HardwareText(doc.m_szDevHardware));
  m_lblDevFirmware->SetWindowText(FirmwareText(doc.m_szDevFirmware));
  if (doc.HasHexFile() && doc.m_bInfoBlock == 1) {
    m_strFileType = TypeDisplayName(doc.m_szFileDeviceType);
    m_strFileHardware = HardwareListText(doc.m_hwVersions);
    m_strFileFirmware = FirmwareText(doc.m_szFileFirmware);
    m_nTypeOK = doc.CheckDeviceType();
    m_nHardwareOK = doc.CheckHardwareVersion();
    m_nFirmwareOK = doc.CheckFirmwareVersion();
  } else if (!doc.HasHexFile()) {
    m_strFileType = m_strFileHardware = m_strFileFirmware = kNone;
    m_nTypeOK = m_nHardwareOK = m_nFirmwareOK = 0;
  }
  m_nTypeVerdict = m_nTypeOK;
  m_nHardwareVerdict = m_nHardwareOK;
  m_nFirmwareVerdict = m_nFirmwareOK;

  std::string special;
  // At most 20 auxiliary lines, whatever count the document holds.
  for (int i = 0; i < std::min(doc.m_nDevAuxCount, 20); ++i) special += AuxiliaryLine(doc, i);
  m_editSpecial->SetWindowText(special);
  UpdateData(false);

  m_btnCancel->ShowWindow(true);
  // A first byte of 0xFF means no serial number: the field opens for typing and takes the focus,
  // and OK follows the typing rule from the start.
  if (doc.m_DeviceInfo[0] == 0xFF) {
    m_editSerialNumber->SetEnabled(true);
    GotoDlgCtrl(m_editSerialNumber);
    ApplyOkRule();
    return false;
  }
  // The number may fill all 16 bytes with no terminating zero, so its length stops there.
  const size_t length = ::strnlen(reinterpret_cast<const char*>(doc.m_DeviceInfo), kDeviceInfoChars);
  m_strSerialNumber.assign(reinterpret_cast<const char*>(doc.m_DeviceInfo), length);
  m_strDeviceNumber = m_strSerialNumber;
  m_bDeviceHasNumber = true;
  GotoDlgCtrl(m_btnOK);
  // The shown number can be changed only when it is optional and the mode byte is not
  // devcode::kSerialFollows.
  m_editSerialNumber->SetEnabled(doc.m_bSerialOptional != 0 && doc.m_nModeByte != devcode::kSerialFollows);
  UpdateData(false);
  // The 8-to-12 rule is the typing's: a device's own number, however short
  // (or empty), must not keep the device from being read or updated.
  m_btnOK->SetEnabled(true);
  return true;
}

void SerialNumberDlg::OnSerialNumberChange() {
  UpdateData(true);
  ApplyOkRule();
}

void SerialNumberDlg::ApplyOkRule() {
  const bool optional = m_pDoc->m_bSerialOptional != 0;
  // Seven typed characters leave OK disabled and eight enable it; an empty field enables it only
  // when the number is optional.
  const bool enough = m_strSerialNumber.size() >= static_cast<size_t>(kMinSerialNumberChars);
  m_btnOK->SetEnabled(enough || (optional && m_strSerialNumber.empty()));
}

bool SerialNumberDlg::AcceptsFile() {
  // Type, then hardware, then firmware: a type or hardware mismatch refuses the file outright and
  // marks it refused in the document, the other outcomes only ask, and a No stops the chain.
  if (m_nTypeVerdict == kMismatch) {
    platform::MessageBox(kMsgNotForProduct, platform::Buttons::Ok, platform::Icon::Stop);
    m_pDoc->m_bFileRefused = 1;
    return false;
  }
  if (m_nTypeVerdict == kCannotTell && !Proceed(kMsgTypeUnknown)) return false;
  if (m_nHardwareVerdict == kMismatch) {
    platform::MessageBox(kMsgNotForHardware, platform::Buttons::Ok, platform::Icon::Stop);
    m_pDoc->m_bFileRefused = 1;
    return false;
  }
  if (m_nHardwareVerdict == kCannotTell && !Proceed(kMsgHardwareUnknown)) return false;
  if (m_nFirmwareVerdict == kMismatch && !Proceed(kMsgFirmwareNotNewer)) return false;
  if (m_nFirmwareVerdict == kCannotTell && !Proceed(kMsgFirmwareUnknown)) return false;
  return true;
}

void SerialNumberDlg::StoreSerialNumber() {
  uint8_t* block = m_pDoc->m_DeviceInfo;
  // A device's own number left as it was stays the block the device gave: an
  // empty one must not become "no serial number" (0xFF) on its way back.
  if (m_bDeviceHasNumber && m_strSerialNumber == m_strDeviceNumber) {
    // Nothing of the block is written; only the document's sum is reset to 0.
    m_pDoc->m_nDeviceInfoSum = 0;
    return;
  }
  if (m_strSerialNumber.empty()) {
    // Only the first byte is marked; the rest of the block is left as it was.
    block[0] = 0xFF;
    return;
  }
  // At most 16 characters are copied: "ABCD1234" fills 8 bytes and the zeroing covers the rest.
  const size_t length = std::min(m_strSerialNumber.size(), kDeviceInfoChars);
  std::memcpy(block, m_strSerialNumber.data(), length);
  // Up to and including the sum's slot, so the text always ends.
  std::memset(block + length, 0, sizeof m_pDoc->m_DeviceInfo - length);
}

void SerialNumberDlg::OnOK() {
  // The compatibility chain runs only in the kGoOn mode; a refusal closes as Cancel, so nothing is
  // stored and the prompt reports false.
  if (m_pDoc->m_nModeByte == devcode::kGoOn && !AcceptsFile()) {
    EndDialog(platform::kIdCancel);
    return;
  }
  UpdateData(true);
  StoreSerialNumber();
  Window::OnOK();
}

void SerialNumberDlg::OnCancel() {
  // Cancel always shows the no-serial-number message before closing.
  platform::MessageBox(kMsgNoSerialNumber, platform::Buttons::Ok);
  EndDialog(platform::kIdCancel);
}

bool SerialNumberDlgPrompt::ShowDeviceInformation(COVUpdateDoc& doc) {
  SerialNumberDlg dialog(doc);
  // True only when the dialog closed through OK.
  return dialog.DoModal() == platform::kIdOk;
}
