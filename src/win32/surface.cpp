/*
 * Realises a platform window as a Win32 dialog and keeps the two in step. The constructor builds a
 * template from the window and creates a modeless dialog from it. WM_INITDIALOG then calls Attach,
 * which pairs each control model with its child window in two maps, prepares and fills the
 * controls, adds tool tips and registers as the window's observer. Model changes then arrive
 * through OnControlChanged and OnWindowChanged and are pushed to the system's windows. Commands,
 * scrolls, notifications, resizes and keys go back to the models. Detach undoes all of this.
 */
#include "win32/surface.h"

#include <windowsx.h>

#include <vector>

#include "win32/dialog_template.h"
#include "win32/text.h"

namespace win32 {

using platform::Control;
using platform::ControlChange;
using platform::ControlKind;

namespace {
// The name of the window property that holds the surface pointer, which FromHwnd reads.
constexpr const wchar_t* kSurfaceProperty = L"TalvexSurface";
// A control changed on another thread: it is brought into step on the UI thread.
constexpr UINT kResyncMessage = WM_APP + 40;
#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

// True when the calling thread is the one that created hwnd.
bool IsUiThreadOf(HWND hwnd) { return GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId(); }
}  // namespace

// WM_INITDIALOG is sent before CreateDialogIndirectParamW returns, so Attach has run and m_hwnd is
// set by the end of the constructor whenever creation succeeded.
WindowSurface::WindowSurface(platform::Window& window, HWND parent, bool child) : m_window(window), m_bChild(child) {
  const std::vector<uint16_t> words = BuildDialogTemplate(window, child);
  CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), parent,
                             &WindowSurface::DialogProc, reinterpret_cast<LPARAM>(this));
}

// Detach runs only once, so an earlier explicit Detach makes this a no-op.
WindowSurface::~WindowSurface() { Detach(); }

// Climbs through parents to the first window carrying the property. The climb stops at a top-level
// window, so it never searches beyond one. For example, a combo box's edit leads to the combo box,
// then to the form that holds the surface.
WindowSurface* WindowSurface::FromHwnd(HWND hwnd) {
  for (HWND h = hwnd; h != nullptr; h = GetAncestor(h, GA_PARENT)) {
    if (auto* surface = static_cast<WindowSurface*>(GetPropW(h, kSurfaceProperty))) return surface;
    if ((GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) == 0) break;
  }
  return nullptr;
}

// Looks up by id through the model, then from the model through m_hwnds; returns null when either
// is unknown.
HWND WindowSurface::ControlHwnd(int controlId) const {
  const Control* control = m_window.GetDlgItem(controlId);
  return control != nullptr ? ControlHwnd(*control) : nullptr;
}

HWND WindowSurface::ControlHwnd(const Control& control) const {
  const auto it = m_hwnds.find(&control);
  return it != m_hwnds.end() ? it->second : nullptr;
}

Control* WindowSurface::ControlOf(HWND hwnd) const {
  // A combo box's edit field stands for its box.
  for (HWND h = hwnd; h != nullptr && h != m_hwnd; h = GetParent(h)) {
    const auto it = m_controls.find(h);
    if (it != m_controls.end()) return it->second;
  }
  return nullptr;
}

// Runs in two passes: every control is paired and prepared before any is synchronised.
void WindowSurface::Attach(HWND hwnd) {
  m_hwnd = hwnd;
  SetPropW(hwnd, kSurfaceProperty, this);
  for (const auto& control : m_window.Controls()) {
    HWND item = GetDlgItem(hwnd, ChildIdOf(m_window, *control));
    // A control with no child window stays unpaired; ControlHwnd gives null for it and the
    // handlers skip it.
    if (item == nullptr) continue;
    m_hwnds[control.get()] = item;
    m_controls[item] = control.get();
    PrepareControl(*control, item);
  }
  for (const auto& control : m_window.Controls()) {
    HWND item = ControlHwnd(*control);
    if (item == nullptr) continue;
    SyncControlFully(*control, item, m_shown[control.get()]);
    // Only controls with a pixel rectangle are moved; the others stay where the template's dialog
    // units put them.
    if (control->PixelRect()) Place(*control);
  }
  RECT client{};
  GetClientRect(hwnd, &client);
  m_clientSize = {client.right, client.bottom};
  // The first client size is the template's. Seeding m_lastReported with it keeps WM_SIZE from
  // reporting that same size to the model.
  m_lastReported = m_clientSize;
  AddToolTips();
  // The observer is set last, so no change is reported before pairing is complete.
  m_window.SetObserver(this);
}

void WindowSurface::AddToolTips() {
  m_tips = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (m_tips == nullptr) return;
  for (const auto& [control, hwnd] : m_hwnds) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND makes uId the control's handle, which TTN_GETDISPINFOW returns in idFrom.
    // TTF_SUBCLASS lets the tool tip watch the control's mouse messages itself. The text is asked
    // for each time a tip shows.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = m_hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(m_tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // Long tips wrap at 400 pixels.
  SendMessageW(m_tips, TTM_SETMAXTIPWIDTH, 0, 400);
}

void WindowSurface::Detach() {
  if (m_bDetached) return;
  m_bDetached = true;
  // The observer is cleared only if it is still this surface.
  if (m_window.Observer() == this) m_window.SetObserver(nullptr);
  m_controls.clear();
  m_hwnds.clear();
  if (m_hwnd != nullptr) {
    RemovePropW(m_hwnd, kSurfaceProperty);
    // The user data is cleared before destruction, so messages sent while the windows go find no
    // surface in DialogProc.
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    if (m_tips != nullptr) DestroyWindow(m_tips);
    DestroyWindow(m_hwnd);
  }
  m_hwnd = nullptr;
  m_tips = nullptr;
}

void WindowSurface::Place(Control& control) {
  HWND hwnd = ControlHwnd(control);
  if (hwnd == nullptr) return;
  RECT rect{};
  if (const auto pixels = control.PixelRect()) {
    rect = {pixels->x, pixels->y, pixels->x + pixels->cx, pixels->y + pixels->cy};
  } else {
    const platform::Rect units = control.DialogRect();
    rect = {units.x, units.y, units.x + units.cx, units.y + units.cy};
    // MapDialogRect converts dialog units to pixels using the dialog's font.
    MapDialogRect(m_hwnd, &rect);
  }
  // TRUE repaints the control at its new place.
  MoveWindow(hwnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void WindowSurface::ApplyFocus() {
  const Control* focus = m_window.GetFocus();
  HWND hwnd = focus != nullptr ? ControlHwnd(*focus) : nullptr;
  // Does nothing when there is no focus, when the focused control has no window, or when the
  // surface is not realised.
  if (hwnd == nullptr || m_hwnd == nullptr) return;
  // As the dialog manager moves it: the default button's frame follows, and an edit's text is selected.
  SendMessageW(m_hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hwnd), TRUE);
  if (focus->Kind() == ControlKind::Edit && focus->HasStyle(platform::style::kMultiline)) {
    // But a multi-line edit (the log) keeps its caret at the end of its text, in view.
    const int end = GetWindowTextLengthW(hwnd);
    SendMessageW(hwnd, EM_SETSEL, end, end);
    SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
  }
}

void WindowSurface::OnControlChanged(Control& control, ControlChange change) {
  if (m_bDetached) return;
  if (!IsUiThreadOf(m_hwnd)) {
    // Models belong to the UI thread; a change made elsewhere is shown from there.
    PostMessageW(m_hwnd, kResyncMessage, static_cast<WPARAM>(ChildIdOf(m_window, control)), 0);
    return;
  }
  HWND hwnd = ControlHwnd(control);
  if (hwnd == nullptr) return;
  // A geometry change only moves the window; any other change is synced against the text the
  // control last showed.
  if (change == ControlChange::Geometry)
    Place(control);
  else
    SyncControl(control, hwnd, change, m_shown[&control]);
}

void WindowSurface::OnWindowChanged(platform::Window& window, platform::WindowChange change) {
  if (m_bDetached) return;
  switch (change) {
    case platform::WindowChange::Caption:
      // Caption, visibility and activation apply only to a top-level dialog, not to the form
      // inside the frame.
      if (!m_bChild) SetWindowTextW(m_hwnd, Wide(window.GetWindowText()).c_str());
      break;
    case platform::WindowChange::Visible:
      if (!m_bChild) ShowWindow(m_hwnd, window.IsVisible() ? SW_SHOW : SW_HIDE);
      break;
    case platform::WindowChange::ToolTips:
      // Turning tips off hides any tip already showing.
      if (!window.ToolTipsEnabled() && m_tips != nullptr) SendMessageW(m_tips, TTM_POP, 0, 0);
      break;
    case platform::WindowChange::Focus: ApplyFocus(); break;
    case platform::WindowChange::Activate:
      if (!m_bChild) {
        // A minimised window is restored before it is brought forward.
        if (IsIconic(m_hwnd)) ShowWindow(m_hwnd, SW_RESTORE);
        SetForegroundWindow(m_hwnd);
        BringWindowToTop(m_hwnd);
      }
      break;
    case platform::WindowChange::Destroyed: break;
  }
}

bool WindowSurface::PressEnter() {
  // A hidden default button is how a window answers Enter; the model decides.
  m_window.UserPressDefaultButton();
  return true;
}

bool WindowSurface::PreTranslate(MSG& msg) {
  if (m_bDetached || m_hwnd == nullptr) return false;
  // A set high bit means the key is down. Enter or Escape with Ctrl or Alt held goes on to
  // IsDialogMessageW below.
  const bool plain = (GetKeyState(VK_CONTROL) & 0x8000) == 0 && (GetKeyState(VK_MENU) & 0x8000) == 0;
  if (msg.message == WM_KEYDOWN && plain && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
    // The key goes to the focused control: the message's own window.
    HWND focus = msg.hwnd;
    Control* control = ControlOf(focus);
    if (msg.wParam == VK_ESCAPE) {
      // A dropped list closes first; otherwise Escape is the close box of a dialog (the form in the frame has none).
      if (control != nullptr && control->Kind() == ControlKind::ComboBox &&
          SendMessageW(ControlHwnd(*control), CB_GETDROPPEDSTATE, 0, 0) != FALSE)
        return false;
      // In the form inside the frame, Escape is still taken, but nothing closes.
      if (!m_bChild) m_window.UserClose();
      return true;
    }
    // A dropped list, or an edit that takes Enter itself.
    const auto code = SendMessageW(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    // An edit without kWantReturn may claim every key, yet its Enter still reaches the default
    // button.
    const bool editWithoutReturn = control != nullptr && control->Kind() == ControlKind::Edit &&
                                   !control->HasStyle(platform::style::kWantReturn);
    if ((code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) != 0 && !editWithoutReturn) return false;
    // A focused push button takes its own Enter.
    if (auto* button = dynamic_cast<platform::PushButton*>(control)) {
      // The model clicks the focused button, whichever button is the default.
      button->UserClick();
      return true;
    }
    return PressEnter();
  }
  // Everything else, such as Tab, arrows and mnemonics, goes through the dialog manager.
  return IsDialogMessageW(m_hwnd, &msg) != FALSE;
}

bool WindowSurface::HandleNotify(NMHDR& header, LRESULT& result) {
  if (header.code == UDN_DELTAPOS) {
    auto* upDown = dynamic_cast<platform::UpDown*>(ControlOf(header.hwndFrom));
    // The delta is passed to the model's up-down.
    if (upDown != nullptr) ForwardDeltaPos(*upDown, reinterpret_cast<NMUPDOWN&>(header).iDelta);
    result = TRUE;  // the control's own position stays put
    return true;
  }
  if (header.code == TTN_GETDISPINFOW) {
    auto& info = reinterpret_cast<NMTTDISPINFOW&>(header);
    // idFrom is the control's handle because the tools were added with TTF_IDISHWND.
    const Control* control = ControlOf(reinterpret_cast<HWND>(header.idFrom));
    const auto tip = control != nullptr ? m_window.ToolTipText(control->GetDlgCtrlID()) : std::nullopt;
    // Kept in a member because the tool tip reads the text after this returns; an empty string
    // shows no tip.
    m_tipText = tip ? Wide(*tip) : std::wstring();
    info.lpszText = m_tipText.data();
    info.hinst = nullptr;
    result = 0;
    return true;
  }
  return false;
}

INT_PTR CALLBACK WindowSurface::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* surface = reinterpret_cast<WindowSurface*>(lParam);
    // Stores the surface from the constructor in the window's user data, where every later message
    // finds it. Messages before this, or after Detach clears it, get default handling.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, lParam);
    surface->Attach(hwnd);
    return FALSE;  // the window's own focus is applied once it shows
  }
  auto* surface = reinterpret_cast<WindowSurface*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (surface == nullptr || surface->m_bDetached) return FALSE;
  return surface->HandleMessage(message, wParam, lParam);
}

INT_PTR WindowSurface::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      auto hwnd = reinterpret_cast<HWND>(lParam);
      // Menu and accelerator commands carry no control handle and are ignored here.
      if (Control* control = hwnd != nullptr ? ControlOf(hwnd) : nullptr)
        ForwardCommand(*control, ControlHwnd(*control), HIWORD(wParam), m_shown[control]);
      return TRUE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      auto hwnd = reinterpret_cast<HWND>(lParam);
      if (Control* control = hwnd != nullptr ? ControlOf(hwnd) : nullptr)
        ForwardScroll(*control, hwnd, LOWORD(wParam), m_shown[control]);
      return TRUE;
    }
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (!HandleNotify(*reinterpret_cast<NMHDR*>(lParam), result)) return FALSE;
      // A dialog procedure returns a notification's result through DWLP_MSGRESULT; its own return
      // value says only that the message was handled.
      SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, result);
      return TRUE;
    }
    case WM_CLOSE: m_window.UserClose(); return TRUE;
    case WM_SIZE: {
      // The low and high words of lParam are the new client width and height.
      const SIZE size{LOWORD(lParam), HIWORD(lParam)};
      // The first size is the template's: the controls keep their places until the window really changes size.
      if (m_bChild || wParam == SIZE_MINIMIZED || (size.cx == m_lastReported.cx && size.cy == m_lastReported.cy))
        return FALSE;
      m_lastReported = size;
      m_window.UserResize(size.cx, size.cy);
      return TRUE;
    }
    case WM_CONTEXTMENU: {
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (at.x == -1 && at.y == -1) {
        // From the keyboard: the menu opens at the window's centre.
        RECT client{};
        GetClientRect(m_hwnd, &client);
        // For example, a 600 x 400 client area puts the menu at (300, 200), converted to screen
        // coordinates.
        at = {client.right / 2, client.bottom / 2};
        ClientToScreen(m_hwnd, &at);
      }
      m_window.UserContextMenu({at.x, at.y});
      return TRUE;
    }
    case WM_SETCURSOR:
      // Without the wait state, FALSE lets default handling set the usual cursor.
      if (m_waitShown && m_waitShown()) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // TRUE in DWLP_MSGRESULT stops further cursor handling.
        SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_DPICHANGED:
      if (!m_bChild) {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        // Only a top-level dialog moves to the rectangle the system suggests for the new DPI.
        SetWindowPos(m_hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return FALSE;
    case kResyncMessage:
      // Looks up by id again, so a control removed since the post is skipped. A full sync is
      // needed because the message does not say what changed.
      if (HWND item = GetDlgItem(m_hwnd, static_cast<int>(wParam)))
        if (Control* control = ControlOf(item)) SyncControlFully(*control, item, m_shown[control]);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace win32
