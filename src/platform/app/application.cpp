/*
 * Implements the single-document application's command wiring and document flows. The constructor
 * binds New, Open and the recent-file command range to handlers and update callbacks, all gated by
 * CanOpenDocuments. OnFileNew builds the frame windows on its first call and hands the frame this
 * object and the recent-file list. Later opens go through OpenDocumentFile, which runs New first
 * when there is no main window, then loads, records the path in the recent list, saves settings,
 * runs the initial update and refreshes the title. Recent files are written only after
 * LoadStdProfileSettings has run.
 */
#include "platform/app/application.h"

#include <algorithm>

#include "platform/system/settings_path.h"
#include "platform/system/utf8_path.h"
#include "platform/window/frame_window.h"
#include "platform/window/host.h"

namespace platform {

namespace {
constexpr size_t kDefaultRecentFiles = 4;
}

Application::Application(std::string_view documentDescription)
    : m_docTemplate(documentDescription), m_recentFiles(kDefaultRecentFiles) {
  BindCommand(cmd::kFileNew, [this] { OnFileNew(); });
  BindCommandUpdate(cmd::kFileNew, [this](CommandState& state) { state.Enable(CanOpenDocuments()); });
  BindCommand(cmd::kFileOpen, [this] { OnFileOpen(); });
  // The bound range is kDefaultRecentFiles ids from kFileMruFirst; with 4 that is first through
  // first+3, and ids past a shorter list's size are disabled by the update below.
  const int lastRecent = cmd::kFileMruFirst + static_cast<int>(kDefaultRecentFiles) - 1;
  BindCommandRange(cmd::kFileMruFirst, lastRecent, [this](int command) { OnOpenRecentFile(command); });
  BindCommandUpdateRange(cmd::kFileMruFirst, lastRecent, [this](CommandState& state) {
    // The id of the command being updated maps to a list index, kFileMruFirst giving 0.
    const size_t index = static_cast<size_t>(state.id - cmd::kFileMruFirst);
    if (index >= m_recentFiles.Size()) {
      state.Enable(false);
      return;
    }
    state.SetText(m_recentFiles.MenuText(index));
    state.Enable(CanOpenDocuments());
  });
}

Application::~Application() = default;

int Application::Run() {
  Host* host = GetHost();
  return host != nullptr ? host->RunMessageLoop() : 0;
}

// A new store is built on each call, on the test path when one was set and on the per-user path
// otherwise.
SettingsStore Application::Store() const { return SettingsStore(m_settingsPath ? *m_settingsPath : UserSettingsPath()); }

void Application::LoadStdProfileSettings(size_t recentFileCount) {
  // Capped because only kDefaultRecentFiles command ids are bound: asking for 8 gives 4. The list
  // is replaced, so entries added before are dropped.
  m_recentFiles = RecentFileList(std::min(recentFileCount, kDefaultRecentFiles));
  m_recentFiles.Load(Store(), RecentFileSection());
  m_bRecentFilesLoaded = true;
}

void Application::SaveStdProfileSettings() {
  // Nothing is written before the stored list has been read, so it is not replaced by a list that
  // never loaded it.
  if (!m_bRecentFilesLoaded) return;
  // A settings file that cannot be written costs only the list of the next run.
  m_recentFiles.Save(Store(), RecentFileSection());
}

bool Application::CanOpenDocuments() {
  // With no frame yet opening is allowed; after that File > Open's command state decides.
  return m_pMainWnd == nullptr || m_pMainWnd->QueryCommand(cmd::kFileOpen).enabled;
}

bool Application::OnFileNew() {
  if (m_pMainWnd == nullptr) {
    FrameWindow* frame = CreateDocumentWindows();
    if (frame == nullptr) return false;
    // The first New makes the new frame the main window, so later calls skip creation.
    m_pMainWnd = frame;
    frame->SetApplicationTarget(this);
    frame->SetRecentFileList(&m_recentFiles);
  } else if (!CanOpenDocuments()) {
    return false;
  }
  if (!DocumentNew()) return false;
  // Title and path are reset only after the document accepted New.
  m_strDocTitle = DocumentTemplate::kUntitled;
  m_strPathName.clear();
  InitialUpdate();
  UpdateFrameTitle();
  return true;
}

void Application::OnFileOpen() {
  if (!CanOpenDocuments()) return;
  Host* host = GetHost();
  if (host == nullptr) return;
  const FileFilter filter{m_docTemplate.GetDocString(DocumentTemplate::kFilterName),
                          m_docTemplate.GetDocString(DocumentTemplate::kFilterExt)};
  if (const auto path = host->ChooseFileToOpen(filter)) OpenDocumentFile(*path);
}

bool Application::OpenDocumentFile(const std::string& path) {
  if (path.empty() || !CanOpenDocuments()) return false;
  // With no windows yet, New builds them and an empty document first; if that fails nothing is
  // opened.
  if (m_pMainWnd == nullptr && !OnFileNew()) return false;
  if (!DocumentOpen(path)) return false;
  m_strPathName = path;
  m_strDocTitle = FileNameOf(path);
  // The opened path joins the recent list, which is saved at once.
  m_recentFiles.Add(path);
  SaveStdProfileSettings();
  InitialUpdate();
  UpdateFrameTitle();
  return true;
}

void Application::OnOpenRecentFile(int command) {
  const size_t index = static_cast<size_t>(command - cmd::kFileMruFirst);
  // Guards a command whose entry has gone since its menu was built.
  if (index >= m_recentFiles.Size() || !CanOpenDocuments()) return;
  const std::string path = m_recentFiles.Path(index);
  // An entry that no longer opens leaves the list, as the framework does.
  if (!OpenDocumentFile(path)) {
    m_recentFiles.Remove(index);
    SaveStdProfileSettings();
  }
}

void Application::OnDropFiles(const std::vector<std::string>& paths) {
  if (!paths.empty()) OpenDocumentFile(paths.front());
}

bool Application::OnShellOpen(const std::string& path) {
  // A path typed relative to the folder the program started in is kept whole,
  // as the file dialog gives it, so that the recent-file list opens it from anywhere.
  if (path.empty()) return false;
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(PathFromUtf8(path), error);
  return OpenDocumentFile(error ? path : Utf8FromPath(whole.lexically_normal()));
}

void Application::UpdateFrameTitle() {
  if (m_pMainWnd != nullptr)
    m_pMainWnd->UpdateFrameTitle(m_strDocTitle, m_docTemplate.GetDocString(DocumentTemplate::kWindowTitle));
}

}  // namespace platform
