/*
 * Implements the advanced settings dialog. It binds the four line-setting lists, the port list and
 * the address and IRQ fields to the inherited OVLineSettings fields and its own members, and it
 * reacts to the override button, the reset button and the closing of the port list. Port list
 * entries 0 to 3 take fixed address and IRQ pairs from kPortDefaults. Override mode adds a fifth
 * "User Defined" entry, disables the list and enables the address and IRQ fields, whose stored
 * values then serve any other index. OnInitDialog restores that mode from m_bOverride, so the
 * member must be set before the dialog is shown.
 */
#include "ui/adv_tools_dlg.h"

#include "platform/window/data_exchange.h"
#include "res/resources.h"

using namespace res;

namespace {
struct PortDefault {
  const char* address;
  int irq;
};
// Indexed by port list position; IsComPort bounds it to four entries, so the table and that check
// must change together.
constexpr PortDefault kPortDefaults[] = {{"3F8", 4}, {"2F8", 3}, {"220", 4}, {"320", 3}};
constexpr const char* kOverrideCaption = "Override Port Settings...";
constexpr const char* kCancelOverrideCaption = "Cancel Manual Override";
constexpr int kAddressChars = 4;
// The accepted IRQ range, 1 to 16 inclusive, is checked when the dialog's values are stored.
constexpr int kLowestIrq = 1;
constexpr int kHighestIrq = 16;

bool IsComPort(int index) { return index >= 0 && index < 4; }
}  // namespace

// The record's own values; the main form puts in the line settings it starts with.
CAdvToolsDlg::CAdvToolsDlg() : Window(*FindDialog(IDD_ADVANCED)) {
  // -1 stays until the main form stores the settings it starts with.
  m_nDataBits = -1;
  m_nParity = -1;
  m_nStopBits = -1;
  m_nBaudRate = -1;
  BindClicked(IDC_ADV_OVERRIDE, [this] { OnOverride(); });
  BindClicked(IDC_ADV_RESET, [this] { OnResetDefaults(); });
  BindNotify(IDC_ADV_PORT, platform::Notification::CloseUp, [this] { OnPortCloseUp(); });
}

CAdvToolsDlg::~CAdvToolsDlg() = default;

std::string CAdvToolsDlg::AddressFor(int index) const {
  // Example: index 4 (User Defined) or -1 (nothing selected) gives the stored m_strPortAddress.
  return IsComPort(index) ? kPortDefaults[index].address : m_strPortAddress;
}

int CAdvToolsDlg::IrqFor(int index) const { return IsComPort(index) ? kPortDefaults[index].irq : m_nIRQ; }

std::string CAdvToolsDlg::IrqTextFor(int index) const { return std::to_string(IrqFor(index)); }

// For an index outside 0 to 3 both lookups return the members themselves, so they stay unchanged.
void CAdvToolsDlg::SetPortDefaults(int index) {
  m_nIRQ = IrqFor(index);
  m_strPortAddress = AddressFor(index);
}

// The controls are bound before any value is exchanged; each check follows the field it checks.
void CAdvToolsDlg::DoDataExchange(platform::DataExchange& dx) {
  Window::DoDataExchange(dx);
  platform::DDX_Control(dx, IDC_ADV_BAUD, m_cboBaud);
  platform::DDX_Control(dx, IDC_ADV_STOP_BITS, m_cboStopBits);
  platform::DDX_Control(dx, IDC_ADV_PARITY, m_cboParity);
  platform::DDX_Control(dx, IDC_ADV_DATA_BITS, m_cboDataBits);
  platform::DDX_Control(dx, IDC_ADV_PORT, m_cboPort);
  platform::DDX_Control(dx, IDC_ADV_IRQ, m_editIrq);
  platform::DDX_Control(dx, IDC_ADV_ADDRESS, m_editAddress);
  platform::DDX_Control(dx, IDC_ADV_RESET, m_btnReset);
  platform::DDX_Control(dx, IDC_ADV_OVERRIDE, m_btnOverride);
  platform::DDX_CBIndex(dx, IDC_ADV_DATA_BITS, m_nDataBits);
  platform::DDX_CBIndex(dx, IDC_ADV_PARITY, m_nParity);
  platform::DDX_Text(dx, IDC_ADV_IRQ, m_nIRQ);
  platform::DDV_MinMaxInt(dx, m_nIRQ, kLowestIrq, kHighestIrq);
  platform::DDX_CBIndex(dx, IDC_ADV_STOP_BITS, m_nStopBits);
  platform::DDX_CBIndex(dx, IDC_ADV_BAUD, m_nBaudRate);
  platform::DDX_Text(dx, IDC_ADV_ADDRESS, m_strPortAddress);
  platform::DDV_MaxChars(dx, m_strPortAddress, kAddressChars);
  platform::DDX_CBIndex(dx, IDC_ADV_PORT, m_nPort);
}

void CAdvToolsDlg::EnableManualFields(bool enable) {
  m_editAddress->SetEnabled(enable);
  m_editIrq->SetEnabled(enable);
}

// Once only: the list never holds two "User Defined" entries.
void CAdvToolsDlg::AddUserDefined() {
  // Entry 4 exists once the list holds at least five entries.
  if (m_cboPort->GetCount() <= kUserDefinedIndex) m_cboPort->AddString(kUserDefined);
}

bool CAdvToolsDlg::OnInitDialog() {
  Window::OnInitDialog();
  EnableManualFields(m_bOverride);
  m_cboPort->SetEnabled(!m_bOverride);
  if (m_bOverride) {
    AddUserDefined();
    m_btnOverride->SetWindowText(kCancelOverrideCaption);
  }
  // The selection comes after the "User Defined" entry is added, so a stored index of 4 has an
  // entry to select.
  m_cboPort->SetCurSel(m_nPort);
  return true;
}

// The toggle changes only controls; the stored address, IRQ and port change only when OK exchanges
// the values. Leaving override drops entry 4, shows the first COM port's address and IRQ, and
// selects entry 0.
void CAdvToolsDlg::OnOverride() {
  m_bOverride = !m_bOverride;
  m_cboPort->SetEnabled(!m_bOverride);
  int chosen = 0;
  if (m_bOverride) {
    AddUserDefined();
    chosen = kUserDefinedIndex;
    m_btnOverride->SetWindowText(kCancelOverrideCaption);
  } else {
    m_cboPort->DeleteString(kUserDefinedIndex);
    m_editAddress->SetWindowText(kPortDefaults[0].address);
    m_editIrq->SetWindowText(std::to_string(kPortDefaults[0].irq));
    m_btnOverride->SetWindowText(kOverrideCaption);
  }
  m_cboPort->SetCurSel(chosen);
  EnableManualFields(m_bOverride);
  // After the enables: a disabled control cannot take the focus.
  GotoDlgCtrl(m_bOverride ? static_cast<platform::Control*>(m_editAddress) : m_cboPort);
}

// Leaving override is done first, so the final ShowPortDefaults shows entry 0's address and IRQ
// rather than the manual ones.
void CAdvToolsDlg::OnResetDefaults() {
  if (m_bOverride) {
    m_bOverride = false;
    m_cboPort->SetEnabled(true);
    EnableManualFields(false);
    m_cboPort->SetCurSel(0);
    m_btnOverride->SetWindowText(kOverrideCaption);
    GotoDlgCtrl(m_cboPort);
  }
  // The lists are reset by text, not by index.
  m_cboBaud->SetWindowText("9600");
  m_cboParity->SetWindowText("None");
  m_cboDataBits->SetWindowText("8 bits");
  m_cboStopBits->SetWindowText("1 bit");
  ShowPortDefaults();
}

void CAdvToolsDlg::ShowPortDefaults() {
  // With nothing selected this is -1, which shows the stored manual values.
  const int index = m_cboPort->GetCurSel();
  m_editAddress->SetWindowText(AddressFor(index));
  m_editIrq->SetWindowText(IrqTextFor(index));
}

void CAdvToolsDlg::OnPortCloseUp() { ShowPortDefaults(); }
