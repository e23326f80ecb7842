#include "win32/win32_host.h"

#include <algorithm>
#include <vector>

#include "platform/window/handed_over_state.h"
#include "platform/window/window.h"
#include "win32/frame.h"
#include "win32/host_scopes.h"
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
// A call posted without waiting: lParam owns a std::function, wParam its delay in ms.
constexpr UINT kPostMessage = WM_APP + 3;

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_LBUTTONDOWN && message <= WM_MOUSELAST) ||
         (message >= WM_NCLBUTTONDOWN && message <= WM_NCXBUTTONDBLCLK) || message == WM_DROPFILES;
}

}  // namespace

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
    platform::ShowHandedOverState();
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    --host->m_nForeignCallDepth;
    return 0;
  }
  if (host != nullptr && message == kPostMessage) {
    std::unique_ptr<std::function<void()>> fn(reinterpret_cast<std::function<void()>*>(lParam));
    if (wParam == 0) {
      (*fn)();
      return 0;
    }
    const UINT_PTR id = host->m_nNextTimer++;
    host->m_timedPosts.emplace(id, std::move(*fn));
    SetTimer(hwnd, id, static_cast<UINT>(wParam), nullptr);
    return 0;
  }
  if (host != nullptr && message == WM_TIMER) {
    KillTimer(hwnd, wParam);
    const auto it = host->m_timedPosts.find(wParam);
    if (it == host->m_timedPosts.end()) return 0;
    const std::function<void()> fn = std::move(it->second);
    host->m_timedPosts.erase(it);
    fn();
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

void Win32Host::PostToUiThread(std::function<void()> fn, std::chrono::milliseconds delay) {
  auto* posted = new std::function<void()>(std::move(fn));
  const auto ms = static_cast<WPARAM>(std::max<long long>(0, delay.count()));
  if (!PostMessageW(m_callWindow, kPostMessage, ms, reinterpret_cast<LPARAM>(posted))) delete posted;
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

}  // namespace win32
