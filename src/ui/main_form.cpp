/*
 * Sets up the main form. The constructor binds each button, selector notification, command,
 * context menu and tool tip to a handler, DoDataExchange binds the controls by resource id, and
 * OnInitialUpdate registers the view and its device-information prompt with the document so the
 * document can report through them. The destructor withdraws those registrations only where they
 * still point at this form. CurrentFormState collects the facts the enable table reads, and the
 * remaining handlers open, test and print the hex file and show the context menu.
 */
#include "ui/main_form.h"

#include "app/doc_messages.h"
#include "app/update_doc.h"
#include "platform/serial/port_names.h"
#include "platform/window/data_exchange.h"
#include "platform/window/frame_window.h"
#include "platform/window/host.h"
#include "res/resources.h"
#include "ui/viewer_window.h"

using namespace res;

namespace {
constexpr const char* kMsgNoFileToTest =
    "A OV Hex File must be loaded before it can be tested.  \n\nPlease use \"File-Open...\" or press the open toolbar "
    "button.";
// The main window grows by this much once, at start-up.
constexpr int kGrowX = 10;
constexpr int kGrowY = 30;
}  // namespace

COVUpdateView::COVUpdateView(COVUpdateDoc& doc) : FormView(*FindDialog(IDD_OVUPDATE_FORM)), m_document(doc) {
  // The line settings the port opens with until the advanced settings change them.
  m_dlgAdvanced.m_nDataBits = 1;
  m_dlgAdvanced.m_nParity = 0;
  m_dlgAdvanced.m_nIRQ = 4;
  m_dlgAdvanced.m_nStopBits = 0;
  m_dlgAdvanced.m_nBaudRate = 5;
  // These defaults matter before any dialog is shown, because Activate Port hands m_dlgAdvanced to
  // OpenPort even when Advanced... was never pressed.
  m_dlgAdvanced.m_strPortAddress = "3F8";
  BindClicked(IDC_ADVANCED, [this] { OnAdvanced(); });
  // Opening the list resets the selection to the first entry and drops the fifth one. Closing the
  // list, or changing the selection while it is closed, both take the index the selector shows.
  BindNotify(IDC_PORT, platform::Notification::DropDown, [this] { OnPortDropDown(); });
  BindCommand(ID_ALLOW_ADVANCED, [this] { OnAllowAdvanced(); });
  BindCommandUpdate(ID_ALLOW_ADVANCED, [this](platform::CommandState& state) { OnUpdateAllowAdvanced(state); });
  BindNotify(IDC_PORT, platform::Notification::CloseUp, [this] { OnPortCloseUp(); });
  BindNotify(IDC_PORT, platform::Notification::SelChange, [this] { OnPortSelChange(); });
  BindClicked(IDC_ACTIVATE_PORT, [this] { OnActivatePort(); });
  BindClicked(IDC_CANCEL, [this] { OnCancelProgress(); });
  BindClicked(IDC_VIEW_RECORDS, [this] { OnViewRecords(); });
  BindClicked(IDC_VIEW_MEMORY, [this] { OnViewMemory(); });
  BindClicked(IDC_LOAD_HEX, [this] { OnLoadHexFile(); });
  BindCommand(ID_OVERRIDE_02, [this] { OnOverride02(); });
  BindClicked(IDC_TEST_HEX, [this] { OnTestHexFile(); });
  BindClicked(IDC_CHECK_DEVICE, [this] { OnCheckDevice(); });
  BindClicked(IDC_UPDATE_CONSOLE, [this] { OnUpdateConsole(); });
  BindClicked(IDC_SEND_UNFORMATTED, [this] { OnSendUnformatted(); });
  BindClicked(IDC_UPDATE_DEVICE, [this] { OnUpdateDevice(); });
  BindClicked(IDC_UPDATE_MATRIX, [this] { OnUpdateMatrix(); });
  BindCommand(ID_OVERRIDE_01, [this] { OnOverride01(); });
  BindCommandUpdate(ID_FILE_OPEN, [this](platform::CommandState& state) { OnUpdateFileOpen(state); });
  // ID_FILE_PRINT goes through the print dialog, while ID_FILE_PRINT_DIRECT skips it.
  BindCommand(ID_FILE_PRINT, [this] { OnFilePrint(true); });
  BindCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(false); });
  BindContextMenu([this](platform::Point screen) { OnContextMenu(screen); });
  BindToolTipText([this](int id) { return OnToolTipText(id); });
}

COVUpdateView::~COVUpdateView() {
  // Only a registration that still names this form is cleared, so one made by a newer form stays.
  if (m_document.m_pView == this) m_document.m_pView = nullptr;
  if (m_document.m_pDeviceInfoPrompt == &m_deviceInfoPrompt) m_document.m_pDeviceInfoPrompt = nullptr;
}

void COVUpdateView::DoDataExchange(platform::DataExchange& dx) {
  FormView::DoDataExchange(dx);
  platform::DDX_Control(dx, IDC_CHECK_DEVICE, m_btnCheckDevice);
  platform::DDX_Control(dx, IDC_LOAD_HEX, m_btnLoadHex);
  platform::DDX_Control(dx, IDC_SEND_UNFORMATTED, m_btnSendUnformatted);
  platform::DDX_Control(dx, IDC_UPDATE_MATRIX, m_btnUpdateMatrix);
  platform::DDX_Control(dx, IDC_UPDATE_DEVICE, m_btnUpdateDevice);
  platform::DDX_Control(dx, IDC_UPDATE_CONSOLE, m_btnUpdateConsole);
  platform::DDX_Control(dx, IDC_TEST_HEX, m_btnTestHex);
  platform::DDX_Control(dx, IDC_VIEW_MEMORY, m_btnViewMemory);
  platform::DDX_Control(dx, IDC_VIEW_RECORDS, m_btnViewRecords);
  platform::DDX_Control(dx, IDC_FILE_NAME, m_lblFileName);
  platform::DDX_Control(dx, IDC_STATUS, m_grpStatus);
  platform::DDX_Control(dx, IDC_CANCEL, m_btnCancel);
  platform::DDX_Control(dx, IDC_PROGRESS, m_progress);
  platform::DDX_Control(dx, IDC_ACTIVATE_PORT, m_btnActivatePort);
  platform::DDX_Control(dx, IDC_PORT, m_cboPort);
  platform::DDX_Control(dx, IDC_ADVANCED, m_btnAdvanced);
  // Keeps m_nPortIndex and the selector's current entry in step, in whichever direction UpdateData
  // asks.
  platform::DDX_CBIndex(dx, IDC_PORT, m_nPortIndex);
  // Cancel is marked this way so its click can reach OnCancelProgress while ReportNow pumps events
  // during a run on the UI thread.
  if (m_btnCancel != nullptr) m_btnCancel->SetWorksDuringLongOperation(true);
}

void COVUpdateView::OnInitialUpdate() {
  FormView::OnInitialUpdate();
  platform::FrameWindow* frame = GetParentFrame();
  // Once: growing at every open and New would enlarge the window without bound.
  if (!m_bWindowGrown && frame != nullptr) {
    frame->GrowWindow(kGrowX, kGrowY);
    m_bWindowGrown = true;
  }
  // The document keeps the tool-tip setting as a number, and any nonzero value turns tips on for
  // both the form and the toolbar.
  EnableToolTips(m_document.m_bToolTips != 0);
  if (frame != nullptr) frame->EnableToolBarTips(m_document.m_bToolTips != 0);
  m_document.m_pView = this;
  m_document.m_pDeviceInfoPrompt = &m_deviceInfoPrompt;
  // With a file already loaded, the name and the view and test buttons are set at once, without
  // waiting for a new load.
  if (m_document.HasHexFile()) {
    ShowFileName(m_document.GetFileName());
    EnableFileButtons(true);
  }
}

FormState COVUpdateView::CurrentFormState() const {
  FormState state;
  state.fileLoaded = m_document.HasHexFile();
  state.portActive = m_bPortActive;
  state.advancedAllowed = m_bAdvancedAllowed;
  // An upload worker carries the operation on after the dispatcher has returned.
  state.deviceOperation = m_bDeviceOperation || m_document.m_pWorker.load() != nullptr;
  // An enabled progress bar marks a run in progress; EndRunControls uses the same test.
  state.progressRun = m_progress != nullptr && m_progress->IsEnabled();
  return state;
}

void COVUpdateView::OnLoadHexFile() {
  // The application's open command: the same path as File > Open.
  if (platform::FrameWindow* frame = GetParentFrame()) frame->ExecuteCommand(ID_FILE_OPEN);
}

void COVUpdateView::OnUpdateFileOpen(platform::CommandState& state) {
  // File Open in the menu and toolbar follows the Load Hex button, so both are off whenever the
  // button is off or not yet bound.
  state.Enable(m_btnLoadHex != nullptr && m_btnLoadHex->IsEnabled());
}

void COVUpdateView::OnTestHexFile() {
  // m_pDoc is pointed at the document on first use, and the handlers here set it this way before
  // they read it.
  if (m_pDoc == nullptr) m_pDoc = &m_document;
  if (!m_pDoc->HasHexFile()) {
    platform::MessageBox(kMsgNoFileToTest, platform::Buttons::Ok);
    return;
  }
  const bool passed = m_pDoc->TestHexFile(true);
  platform::MessageBox(passed ? kMsgTestPassed : kMsgTestFailed, platform::Buttons::Ok);
}

void COVUpdateView::OnContextMenu(platform::Point screen) {
  platform::FrameWindow* frame = GetParentFrame();
  platform::Host* host = platform::GetHost();
  if (frame == nullptr || host == nullptr) return;
  frame->ActivateFrame();
  const platform::MenuResource* menu = FindMenu(IDR_CONTEXT_MENU);
  if (menu == nullptr) return;
  // A keyboard request comes with a position too; the menu shows wherever that is.
  const int command = host->TrackPopupMenu(*menu, screen, *frame);
  // Zero means no item was chosen. Any other id is run through the frame as if it were picked from
  // the frame's menu.
  if (command != 0) frame->ExecuteCommand(command);
}

std::optional<std::string> COVUpdateView::OnToolTipText(int id) {
  // A tip rather than the status pane: it is there when the operator looks at
  // the selector, and the panes keep their own texts.
  if (id == IDC_PORT && platform::PortsAreDevicePaths()) return PortMappingsTip();
  return ControlToolTip(id);
}

bool COVUpdateView::OnPreparePrinting(bool showDialog) {
  // Direct printing has no dialog to cancel, so it always goes on. With the dialog, a missing host
  // or a false answer from the dialog stops the job.
  if (!showDialog) return true;
  platform::Host* host = platform::GetHost();
  return host != nullptr && host->ShowPrintDialog();
}

// Printing draws nothing on the page; the job ends with the dialog.
void COVUpdateView::OnFilePrint(bool showDialog) {
  if (!OnPreparePrinting(showDialog)) return;
  OnPrint();
}
