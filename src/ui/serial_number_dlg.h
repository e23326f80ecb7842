#pragma once
// The device information dialog (template 150): the device's type, hardware
// and firmware beside the loaded file's with three verdicts, the device's
// auxiliary versions, and its serial number, asked for when it has none.
// During an update its OK runs the chain of compatibility questions.

#include <string>

#include "core/device_info_prompt.h"
#include "platform/window/window.h"

class COVUpdateDoc;

class SerialNumberDlg : public platform::Window {
 public:
  // The typed serial number's limit; a device's own number may be longer (16).
  static constexpr int kSerialNumberChars = 12;
  static constexpr int kMinSerialNumberChars = 8;

  explicit SerialNumberDlg(COVUpdateDoc& doc);

  COVUpdateDoc* m_pDoc;
  std::string m_strSerialNumber;
  int m_nTypeOK = 0;
  int m_nFirmwareOK = 0;
  int m_nHardwareOK = 0;
  std::string m_strFileType;
  std::string m_strFileFirmware;
  std::string m_strFileHardware;

  platform::StaticText* m_lblDevHardware = nullptr;
  platform::StaticText* m_lblDevFirmware = nullptr;
  platform::StaticText* m_lblDevType = nullptr;
  platform::Edit* m_editSpecial = nullptr;
  platform::PushButton* m_btnOK = nullptr;
  platform::PushButton* m_btnCancel = nullptr;
  platform::Edit* m_editSerialNumber = nullptr;

 protected:
  void DoDataExchange(platform::DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void OnSerialNumberChange();
  void ApplyOkRule();
  // The chain of compatibility questions of an update; false when it refused.
  bool AcceptsFile();
  void StoreSerialNumber();

  // The verdicts as the checks computed them: OnOK decides by these, whatever
  // the boxes show.
  int m_nTypeVerdict = 0;
  int m_nHardwareVerdict = 0;
  int m_nFirmwareVerdict = 0;
  // The number the device reported, when it has one (byte 0 not 0xFF).
  bool m_bDeviceHasNumber = false;
  std::string m_strDeviceNumber;
};

// The handshake's way to the dialog (installed in the document by the form and
// by the command line).
class SerialNumberDlgPrompt : public DeviceInfoPrompt {
 public:
  bool ShowDeviceInformation(COVUpdateDoc& doc) override;
};
