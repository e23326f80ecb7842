#include "win32/win32_host.h"

#include <commdlg.h>

#include <vector>

#include "platform/window/window.h"
#include "win32/frame.h"
#include "win32/menus.h"
#include "win32/surface.h"
#include "win32/text.h"

namespace win32 {

namespace {

// Long operations ask to pump at every step; the window repaints at about this pace.
constexpr std::chrono::milliseconds kDefaultPumpInterval{15};
constexpr const wchar_t* kCallWindowClass = L"TalvexUpdateCalls";
constexpr UINT kCallMessage = WM_APP + 1;
constexpr UINT kCollectMessage = WM_APP + 2;

UINT BoxFlags(const platform::MessageBoxRequest& request) {
  UINT flags = 0;
  switch (request.buttons) {
    case platform::Buttons::Ok: flags |= MB_OK; break;
    case platform::Buttons::OkCancel: flags |= MB_OKCANCEL; break;
    case platform::Buttons::YesNo: flags |= MB_YESNO; break;
  }
  switch (request.icon) {
    case platform::Icon::Information: flags |= MB_ICONINFORMATION; break;
    case platform::Icon::Question: flags |= MB_ICONQUESTION; break;
    case platform::Icon::Stop: flags |= MB_ICONHAND; break;
    case platform::Icon::Default:
    case platform::Icon::Warning: flags |= MB_ICONEXCLAMATION; break;
  }
  if (request.defaultButton == platform::DefaultButton::Second && request.buttons != platform::Buttons::Ok)
    flags |= MB_DEFBUTTON2;
  return flags;
}

platform::Answer AnswerOf(int result, platform::Buttons buttons) {
  switch (result) {
    case IDOK: return platform::Answer::Ok;
    case IDCANCEL: return platform::Answer::Cancel;
    case IDYES: return platform::Answer::Yes;
    case IDNO: return platform::Answer::No;
    default: break;
  }
  // The box could not show: the answer that changes nothing.
  switch (buttons) {
    case platform::Buttons::Ok: return platform::Answer::Ok;
    case platform::Buttons::OkCancel: return platform::Answer::Cancel;
    case platform::Buttons::YesNo: return platform::Answer::No;
  }
  return platform::Answer::Ok;
}

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_LBUTTONDOWN && message <= WM_MOUSELAST) ||
         (message >= WM_NCLBUTTONDOWN && message <= WM_NCXBUTTONDBLCLK) || message == WM_DROPFILES;
}

// The box being waited for by the tests' hook: one at a time, on the UI thread.
struct PendingBox {
  std::function<void(HWND)>* hook = nullptr;
  std::wstring caption;
  UINT_PTR timer = 0;
};
PendingBox g_pendingBox;

BOOL CALLBACK FindBox(HWND hwnd, LPARAM found) {
  wchar_t className[16] = {};
  GetClassNameW(hwnd, className, 16);
  if (std::wstring(className) != L"#32770" || !IsWindowVisible(hwnd) || WindowSurface::FromHwnd(hwnd) != nullptr)
    return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

void CALLBACK BoxTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindBox, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr || g_pendingBox.hook == nullptr) return;
  KillTimer(nullptr, timer);
  auto* hook = g_pendingBox.hook;
  g_pendingBox = {};
  (*hook)(box);
}

}  // namespace

// While a modal dialog, box or menu runs, the ordinary cursor shows.
class Win32Host::ModalScope {
 public:
  explicit ModalScope(Win32Host& host) : m_host(host) {
    ++m_host.m_nModalDepth;
    m_host.ApplyCursor();
  }
  ~ModalScope() {
    --m_host.m_nModalDepth;
    m_host.ApplyCursor();
  }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  Win32Host& m_host;
};

// Lets input through while it lives (a box or dialog shown in the middle of a long operation).
class Win32Host::GateSuspension {
 public:
  explicit GateSuspension(Win32Host& host) : m_host(host), m_nHolds(host.m_nHolds) { m_host.m_nHolds = 0; }
  ~GateSuspension() { m_host.m_nHolds = m_nHolds; }
  GateSuspension(const GateSuspension&) = delete;
  GateSuspension& operator=(const GateSuspension&) = delete;

 private:
  Win32Host& m_host;
  int m_nHolds;
};

Win32Host::Win32Host() : m_uiThread(GetCurrentThreadId()), m_pumpInterval(kDefaultPumpInterval) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Win32Host::CallWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kCallWindowClass;
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  m_callWindow = CreateWindowExW(0, kCallWindowClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(m_callWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Host::~Win32Host() {
  if (platform::GetHost() == this) platform::SetHost(nullptr);
  m_surfaces.clear();
  m_frame.reset();
  SetWindowLongPtrW(m_callWindow, GWLP_USERDATA, 0);
  ::DestroyWindow(m_callWindow);
  m_nWaitCursor = 0;
  m_nModalDepth = 0;
  ApplyCursor();
}

LRESULT CALLBACK Win32Host::CallWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* host = reinterpret_cast<Win32Host*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (host != nullptr && message == kCallMessage) {
    ++host->m_nForeignCallDepth;
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    --host->m_nForeignCallDepth;
    return 0;
  }
  if (host != nullptr && message == kCollectMessage) {
    // Windows destroyed from inside their own handlers are freed once those have returned.
    for (auto it = host->m_surfaces.begin(); it != host->m_surfaces.end();)
      it = it->second->IsDetached() ? host->m_surfaces.erase(it) : std::next(it);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool Win32Host::IsUiThread() const { return GetCurrentThreadId() == m_uiThread; }

void Win32Host::CallOnUiThread(const std::function<void()>& fn) {
  if (IsUiThread()) {
    fn();
    return;
  }
  // The UI thread runs a sent message whenever it looks for messages (its loops,
  // boxes and pumps); the sender waits until it has run.
  SendMessageW(m_callWindow, kCallMessage, 0, reinterpret_cast<LPARAM>(&fn));
}

bool Win32Host::Blocks(const MSG& msg) const {
  if (m_nHolds == 0 || !IsInput(msg.message)) return false;
  // A key goes to the focused control, a click to the control under the pointer: the message's window.
  WindowSurface* surface = WindowSurface::FromHwnd(msg.hwnd);
  const platform::Control* control = surface != nullptr ? surface->ControlOf(msg.hwnd) : nullptr;
  return control == nullptr || !control->WorksDuringLongOperation() || !control->IsEnabled();
}

bool Win32Host::PreTranslate(MSG& msg) {
  if (Blocks(msg)) return true;
  if (m_frame && m_frame->TranslateKey(msg)) return true;
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  WindowSurface* surface = WindowSurface::FromHwnd(msg.hwnd);
  return surface != nullptr && surface->PreTranslate(msg);
}

void Win32Host::PumpEvents() {
  if (!IsUiThread() || m_nForeignCallDepth > 0 || m_nPumpDepth > 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (m_pumpInterval.count() > 0 && now - m_lastPump < m_pumpInterval) return;
  ++m_nPumpDepth;
  ++m_nHolds;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop that ends on it
      break;
    }
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  --m_nHolds;
  --m_nPumpDepth;
  m_lastPump = std::chrono::steady_clock::now();
}

void Win32Host::BeginWaitCursor() {
  if (!IsUiThread()) return CallOnUiThread([this] { BeginWaitCursor(); });
  ++m_nWaitCursor;
  ApplyCursor();
}

void Win32Host::EndWaitCursor() {
  if (!IsUiThread()) return CallOnUiThread([this] { EndWaitCursor(); });
  if (m_nWaitCursor == 0) return;
  --m_nWaitCursor;
  ApplyCursor();
}

void Win32Host::ApplyCursor() {
  const bool wait = m_nWaitCursor > 0 && m_nModalDepth == 0;
  if (wait == m_bWaitCursorShown) return;
  m_bWaitCursorShown = wait;
  SetCursor(LoadCursorW(nullptr, wait ? IDC_WAIT : IDC_ARROW));
}

HWND Win32Host::DialogOwner() const {
  if (!m_modalStack.empty()) return m_modalStack.back();
  return m_frame ? m_frame->Hwnd() : nullptr;
}

platform::Answer Win32Host::ShowMessageBox(const platform::MessageBoxRequest& request) {
  if (IsUiThread()) return ShowMessageBoxNow(request);
  // The UI thread shows the box while the asking thread waits for the answer.
  platform::Answer answer = platform::Answer::Cancel;
  CallOnUiThread([&] { answer = ShowMessageBoxNow(request); });
  return answer;
}

void Win32Host::AnswerBoxWhenShown(const std::wstring& caption) {
  // The box runs its own loop: a thread timer reaches into it once it shows.
  g_pendingBox.hook = &m_onBoxShown;
  g_pendingBox.caption = caption;
  g_pendingBox.timer = SetTimer(nullptr, 0, 20, &BoxTimer);
}

platform::Answer Win32Host::ShowMessageBoxNow(const platform::MessageBoxRequest& request) {
  const GateSuspension suspension(*this);
  const ModalScope modal(*this);
  const std::wstring caption = Wide(request.caption);
  if (m_onBoxShown) AnswerBoxWhenShown(caption);
  HWND owner = DialogOwner();
  UINT flags = BoxFlags(request) | MB_SETFOREGROUND;
  if (owner == nullptr) flags |= MB_TASKMODAL;
  const int result = MessageBoxW(owner, Wide(request.text).c_str(), caption.c_str(), flags);
  if (g_pendingBox.timer != 0) KillTimer(nullptr, g_pendingBox.timer);
  g_pendingBox = {};
  return AnswerOf(result, request.buttons);
}

WindowSurface* Win32Host::SurfaceOf(const platform::Window& window) const {
  const auto it = m_surfaces.find(&window);
  if (it != m_surfaces.end() && !it->second->IsDetached()) return it->second.get();
  if (m_frame && m_frame->Form() != nullptr && &m_frame->Form()->Model() == &window) return m_frame->Form();
  return nullptr;
}

void Win32Host::RealiseWindow(platform::Window& window) {
  if (SurfaceOf(window) != nullptr) return;
  // A window without an owner of its own belongs to the main window: it stays above it and goes with it.
  HWND owner = m_frame ? m_frame->Hwnd() : nullptr;
  if (const platform::Window* ownerWindow = window.GetOwner())
    if (WindowSurface* ownerSurface = SurfaceOf(*ownerWindow)) owner = ownerSurface->Hwnd();
  auto surface = std::make_unique<WindowSurface>(window, owner, false);
  surface->SetCursorQuery([this] { return m_bWaitCursorShown; });
  HWND hwnd = surface->Hwnd();
  m_surfaces[&window] = std::move(surface);
  if (window.IsVisible()) {
    ShowWindow(hwnd, SW_SHOW);
    m_surfaces[&window]->ApplyFocus();
  }
}

void Win32Host::DestroyWindow(platform::Window& window) {
  const auto it = m_surfaces.find(&window);
  if (it == m_surfaces.end()) {
    // The form goes before its frame: its windows leave the frame with it.
    if (m_frame && m_frame->Form() != nullptr && &m_frame->Form()->Model() == &window) m_frame->ReleaseForm();
    return;
  }
  // The models go right after this call; the window may still be inside one of its own handlers.
  it->second->Detach();
  PostMessageW(m_callWindow, kCollectMessage, 0, 0);
}

void Win32Host::RunModal(platform::Window& window) {
  const GateSuspension suspension(*this);
  const ModalScope modal(*this);
  HWND owner = DialogOwner();
  auto surface = std::make_unique<WindowSurface>(window, owner, false);
  WindowSurface& realised = *surface;
  m_surfaces[&window] = std::move(surface);
  if (window.IsModalEnded()) return;
  HWND hwnd = realised.Hwnd();
  const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  m_modalStack.push_back(hwnd);
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  realised.ApplyFocus();
  if (m_onModalShown) m_onModalShown(window, hwnd);
  MSG msg;
  while (!window.IsModalEnded() && !realised.IsDetached()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 1);  // for the main loop
      break;
    }
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  m_modalStack.pop_back();
  // The owner comes back before the dialog goes, so that it is the one activated.
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  if (!realised.IsDetached()) ShowWindow(hwnd, SW_HIDE);
}

void Win32Host::EndModal(platform::Window&) {
  // Wakes the modal loop, which sees the window ended.
  PostMessageW(m_callWindow, WM_NULL, 0, 0);
}

void Win32Host::RealiseFrame(platform::FrameWindow& frame) {
  if (m_frame) return;
  m_frame = std::make_unique<FrameView>(frame, [this] { return m_bWaitCursorShown; });
  // Windows realised before the frame (the log window) come under it now.
  for (const auto& [window, surface] : m_surfaces)
    if (window->GetOwner() == nullptr && !surface->IsDetached() && GetWindow(surface->Hwnd(), GW_OWNER) == nullptr)
      SetWindowLongPtrW(surface->Hwnd(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_frame->Hwnd()));
  m_frame->Show();
}

void Win32Host::DestroyFrame(platform::FrameWindow& frame) {
  if (!m_frame || &m_frame->Model() != &frame) return;
  m_frame->Detach();
}

int Win32Host::TrackPopupMenu(const platform::MenuResource& menu, platform::Point screen, platform::FrameWindow& owner) {
  if (menu.items.empty() || !m_frame || &m_frame->Model() != &owner) return 0;
  const GateSuspension suspension(*this);
  const ModalScope modal(*this);
  // The first pop-up of the resource is the menu; its items ask the frame for their states as it opens.
  const platform::MenuItem& first = menu.items.front();
  HMENU popup = BuildPopupMenu((first.flags & platform::menu_flag::kPopup) != 0 ? first.popup : menu.items);
  HWND hwnd = m_frame->Hwnd();
  SetForegroundWindow(hwnd);
  const int command = static_cast<int>(
      ::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, screen.x, screen.y, 0, hwnd, nullptr));
  DestroyMenu(popup);
  return command;
}

std::optional<std::string> Win32Host::ChooseFileToOpen(const platform::FileFilter& filter) {
  const GateSuspension suspension(*this);
  const ModalScope modal(*this);
  // "Description (*.hex)", then every file.
  std::wstring filters = Wide(filter.description);
  filters.push_back(L'\0');
  filters += L"*" + Wide(filter.extension);
  filters.push_back(L'\0');
  filters += L"All Files (*.*)";
  filters.push_back(L'\0');
  filters += L"*.*";
  filters.push_back(L'\0');
  std::wstring path(32768, L'\0');
  const std::wstring extension = Wide(filter.extension.starts_with(".") ? filter.extension.substr(1) : filter.extension);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = DialogOwner();
  dialog.lpstrFilter = filters.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrTitle = L"Open";
  dialog.lpstrDefExt = extension.c_str();
  // The folder last used this run; the first time, the one the system remembers for the program.
  dialog.lpstrInitialDir = m_lastFolder.empty() ? nullptr : m_lastFolder.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (m_onBoxShown) AnswerBoxWhenShown(L"Open");
  const BOOL chosen = GetOpenFileNameW(&dialog);
  if (g_pendingBox.timer != 0) KillTimer(nullptr, g_pendingBox.timer);
  g_pendingBox = {};
  if (!chosen) return std::nullopt;
  path.resize(wcslen(path.c_str()));
  const size_t slash = path.find_last_of(L"\\/");
  if (slash != std::wstring::npos) m_lastFolder = path.substr(0, slash);
  return Utf8(path);
}

platform::LockKeys Win32Host::QueryLockKeys() const {
  return {(GetKeyState(VK_CAPITAL) & 1) != 0, (GetKeyState(VK_NUMLOCK) & 1) != 0, (GetKeyState(VK_SCROLL) & 1) != 0};
}

int Win32Host::RunMessageLoop() {
  MSG msg;
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return got == 0 ? static_cast<int>(msg.wParam) : 1;
}

void Win32Host::Quit(int exitCode) {
  if (IsUiThread())
    PostQuitMessage(exitCode);
  else
    PostThreadMessageW(m_uiThread, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

// The form draws nothing on a page: the job ends with the dialog, whatever the operator chose.
bool Win32Host::ShowPrintDialog() {
  const GateSuspension suspension(*this);
  const ModalScope modal(*this);
  PRINTDLGW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = DialogOwner();
  dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
  const bool chosen = PrintDlgW(&dialog) != FALSE;
  if (dialog.hDC != nullptr) DeleteDC(dialog.hDC);
  if (dialog.hDevMode != nullptr) GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames != nullptr) GlobalFree(dialog.hDevNames);
  return chosen;
}

}  // namespace win32
