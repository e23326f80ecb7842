#pragma once
// The advanced communication settings (template 131): the line settings the
// port opens with, kept by the main form from its creation, and the dialog
// that edits them with a port list and a manual override for a port address
// and IRQ. Changes reach the record only through OK.

#include <string>

#include "platform/window/window.h"
#include "serial/line_settings.h"

class CAdvToolsDlg : public platform::Window, public OVLineSettings {
 public:
  CAdvToolsDlg();
  ~CAdvToolsDlg() override;

  // The port tables: indexes 0 to 3 are the four COM ports; any other index the stored user-defined port.
  std::string AddressFor(int index) const;
  int IrqFor(int index) const;
  std::string IrqTextFor(int index) const;
  void SetPortDefaults(int index);

  // Shown and kept by the dialog; the port is always opened by its selector name.
  int m_nIRQ = 0;
  std::string m_strPortAddress;
  int m_nPort = -1;
  bool m_bOverride = false;

  static constexpr int kUserDefinedIndex = 4;
  static constexpr const char* kUserDefined = "User Defined";

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(platform::DataExchange& dx) override;

 private:
  void OnOverride();
  void OnResetDefaults();
  void OnPortCloseUp();
  void EnableManualFields(bool enable);
  void ShowPortDefaults();
  void AddUserDefined();

  platform::ComboBox* m_cboBaud = nullptr;
  platform::ComboBox* m_cboStopBits = nullptr;
  platform::ComboBox* m_cboParity = nullptr;
  platform::ComboBox* m_cboDataBits = nullptr;
  platform::ComboBox* m_cboPort = nullptr;
  platform::Edit* m_editIrq = nullptr;
  platform::Edit* m_editAddress = nullptr;
  platform::PushButton* m_btnReset = nullptr;
  platform::PushButton* m_btnOverride = nullptr;
};
