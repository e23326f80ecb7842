#include "ui/main_frame.h"

#include <string>

#include "app/update_doc.h"
#include "platform/system/program_folder.h"
#include "platform/window/host.h"
#include "res/resources.h"
#include "ui/log_window.h"
#include "ui/user_guide.h"

using namespace res;

namespace {
constexpr const char* kMsgNoHelp = "No help file is installed with TalvexUpdate.";
constexpr const char* kMsgHelpNotOpened =
    "The user guide could not be opened: no web browser is set up to show it.  \n\nOpen this file in a web browser:\n";
constexpr const char* kMsgTransferRunning =
    "A transfer to the device is still running.  \n\nPress Cancel and wait for it to end before you exit.";

// The path as UTF-8, the host's encoding of text, on every system.
std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
}  // namespace

CMainFrame::CMainFrame(COVUpdateDoc& doc)
    : m_document(doc), m_userGuideLocations(UserGuideLocations(platform::ProgramFolder())) {
  BindCommandUpdate(ID_INDICATOR_PORT, [this](platform::CommandState& state) { OnUpdatePortPane(state); });
  // "For Help, press F1": F1 and the Help menu's Help Topics open the user guide,
  // as do the framework's help commands.
  for (int id : {ID_HELP_TOPICS, ID_HELP_INDEX, ID_HELP, ID_CONTEXT_HELP, ID_DEFAULT_HELP})
    BindCommand(id, [this] { OnHelp(); });
  BindCommand(ID_VIEW_STATUS_LOG, [this] { OnViewStatusLog(); });
}

// The viewers belong to the main window: they close with it, before its own widgets go.
CMainFrame::~CMainFrame() {
  if (m_document.m_pViewers != nullptr) {
    m_document.m_pViewers->DestroyWindow();
    m_document.m_pViewers = nullptr;
  }
}

bool CMainFrame::Create() {
  platform::FrameResources resources;
  resources.menu = FindMenu(IDR_MAINFRAME);
  resources.accelerators = FindAccelerators(IDR_MAINFRAME);
  resources.toolbar = FindToolbar(IDR_MAINFRAME);
  resources.strings = &res::Strings();
  resources.indicators = {0, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL, ID_INDICATOR_PORT};
  return LoadFrame(resources);
}

int CMainFrame::OnCreate() {
  if (Menu() == nullptr || Accelerators() == nullptr) return -1;
  if (!CreateToolBar() || !CreateStatusBar()) return -1;
  m_bPortPaneActive = 0;
  m_logWindow = std::make_unique<OVLogWindow>(m_document.m_logView);
  m_logWindow->Create();
  return 0;
}

void CMainFrame::OnUpdatePortPane(platform::CommandState& state) {
  state.Enable();
  state.SetText(m_bPortPaneActive == 1 ? "Port ACTIVE" : "Port Inactive");
}

void CMainFrame::OnHelp() {
  const std::filesystem::path guide = FindUserGuide(m_userGuideLocations);
  if (guide.empty()) {
    std::string text = kMsgNoHelp;
    // Where an installation puts it, so that a missing file can be put back.
    if (!m_userGuideLocations.empty()) text += "  \n\nThe user guide belongs in " + Utf8(m_userGuideLocations.front()) + ".";
    platform::MessageBox(text, platform::Buttons::Ok, platform::Icon::Information);
    return;
  }
  platform::Host* host = platform::GetHost();
  if (host != nullptr && host->OpenHelp(Utf8(guide))) return;
  platform::MessageBox(kMsgHelpNotOpened + Utf8(guide), platform::Buttons::Ok, platform::Icon::Information);
}

void CMainFrame::OnViewStatusLog() {
  if (!m_logWindow) return;
  m_logWindow->Show();
  m_logWindow->BringWindowToTop();
}

void CMainFrame::OnIdle() {
  FrameWindow::OnIdle();
  if (m_logWindow && m_logWindow->IsVisible()) m_logWindow->Refresh();
}

// Exit frees the document, whose port and memory maps a running worker uses:
// refused until the transfer has ended (the operator may press Cancel).
bool CMainFrame::CanClose() {
  if (m_document.m_pWorker.load() == nullptr) return true;
  platform::MessageBox(kMsgTransferRunning, platform::Buttons::Ok);
  return false;
}
