/*
 * Gives a platform::FrameWindow a top-level window of its own class, with a menu bar, a toolbar, a
 * status bar, and the frame's view as a child WindowSurface below the toolbar. The constructor
 * creates the window first, then the bars, then the form, and only then registers as the frame's
 * observer, so OnFrameChanged always finds them built. Model changes arrive through OnFrameChanged
 * and the Sync methods, which send only what differs. Commands, tips, dropped files, the close box
 * and the idle timer go back to the frame. Detach, which the destructor also calls, tears it all
 * down.
 */
#include "win32/frame.h"

#include <shellapi.h>

#include <algorithm>

#include "win32/images.h"
#include "win32/menus.h"
#include "win32/text.h"

namespace win32 {

namespace {

constexpr const wchar_t* kFrameClass = L"TalvexUpdateFrame";
constexpr UINT_PTR kIdleTimer = 1;
constexpr UINT kIdleIntervalMs = 33;
// Child ids of the bars. Their WM_COMMAND messages are told apart by window handle, not by these
// ids.
constexpr int kToolBarId = 0xE800;
constexpr int kStatusBarId = 0xE801;
#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

std::optional<platform::Key> KeyOf(WPARAM vk) {
  // Letter and digit virtual-key codes equal their ASCII values, so they convert directly. The
  // function keys map by offset, so VK_F5 becomes Key::F1 + 4.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<platform::Key>(vk);
  if (vk >= VK_F1 && vk <= VK_F12) return static_cast<platform::Key>(static_cast<int>(platform::Key::F1) + (vk - VK_F1));
  switch (vk) {
    case VK_BACK: return platform::Key::Backspace;
    case VK_DELETE: return platform::Key::Delete;
    case VK_INSERT: return platform::Key::Insert;
    // Any other key is no accelerator here, which makes TranslateKey return false.
    default: return std::nullopt;
  }
}

uint8_t Modifiers() {
  uint8_t result = 0;
  // The high bit of GetKeyState marks the key as down as of the keyboard messages this thread has
  // read, so it matches the key message being translated.
  if ((GetKeyState(VK_CONTROL) & 0x8000) != 0) result |= platform::key_mod::kCtrl;
  if ((GetKeyState(VK_MENU) & 0x8000) != 0) result |= platform::key_mod::kAlt;
  if ((GetKeyState(VK_SHIFT) & 0x8000) != 0) result |= platform::key_mod::kShift;
  return result;
}

}  // namespace

FrameView::FrameView(platform::FrameWindow& frame, std::function<bool()> waitShown)
    : m_frame(frame), m_waitShown(std::move(waitShown)) {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &FrameView::WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFrameClass;
    wc.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
    wc.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  if (frame.Menu() != nullptr) m_menu = BuildMenuBar(*frame.Menu());
  // `this` is passed as the creation parameter. WindowProc stores it and sets m_hwnd during
  // WM_NCCREATE, so the handle is known before CreateWindowExW returns. The 640 by 480 size is
  // provisional until FitToForm sets the real one.
  CreateWindowExW(frame.AcceptsFiles() ? WS_EX_ACCEPTFILES : 0, kFrameClass, Wide(frame.GetWindowText()).c_str(),
                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr, m_menu,
                  GetModuleHandleW(nullptr), this);
  // The bars need m_hwnd as their parent, so they are built after the frame window exists.
  BuildToolBar();
  BuildStatusBar();
  if (platform::Window* view = frame.GetView()) {
    m_form = std::make_unique<WindowSurface>(*view, m_hwnd, true);
    m_form->SetCursorQuery(m_waitShown);
  }
  frame.SetObserver(this);
  SyncToolBar();
  SyncStatusBar();
  // The bars are created hidden. Their visibility is set from the model here, before FitToForm,
  // which counts only the heights of visible bars.
  ShowWindow(m_toolBar, frame.IsToolBarVisible() ? SW_SHOWNA : SW_HIDE);
  ShowWindow(m_statusBar, frame.IsStatusBarVisible() ? SW_SHOWNA : SW_HIDE);
  FitToForm();
  SetTimer(m_hwnd, kIdleTimer, kIdleIntervalMs, nullptr);
}

FrameView::~FrameView() { Detach(); }

void FrameView::Show() {
  ShowWindow(m_hwnd, SW_SHOWNORMAL);
  UpdateWindow(m_hwnd);
  if (m_form) m_form->ApplyFocus();
}

void FrameView::Detach() {
  if (m_bDetached) return;
  m_bDetached = true;
  // The observer is cleared only if it is still this view, so a newer observer set on the frame
  // stays.
  if (m_frame.Observer() == this) m_frame.SetObserver(nullptr);
  ReleaseForm();
  if (m_hwnd != nullptr) {
    KillTimer(m_hwnd, kIdleTimer);
    // Clearing the user data first sends any message that arrives during DestroyWindow to
    // DefWindowProcW instead of to this view.
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
  }
  if (m_images != nullptr) ImageList_Destroy(m_images);
  m_images = nullptr;
  if (m_statusFont != nullptr) DeleteObject(m_statusFont);
  m_statusFont = nullptr;
}

void FrameView::ReleaseForm() {
  // Afterwards m_form is null, so LayOut, FitToForm and WM_SETFOCUS no longer touch it.
  if (!m_form) return;
  m_form->Detach();
  m_releasedForms.push_back(std::move(m_form));
}

void FrameView::BuildToolBar() {
  m_toolBar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, WS_CHILD | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0,
                              0, m_hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kToolBarId)),
                              GetModuleHandleW(nullptr), nullptr);
  SendMessageW(m_toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  const platform::ToolbarResource* source = m_frame.ToolbarSource();
  const int width = source != nullptr ? source->buttonWidth : 16;
  const int height = source != nullptr ? source->buttonHeight : 15;
  std::vector<int> commands;
  for (const platform::ToolBarButton& button : m_frame.ToolBarButtons()) commands.push_back(button.command);
  m_images = ToolbarImages(commands, width, height);
  SendMessageW(m_toolBar, TB_SETBITMAPSIZE, 0, MAKELPARAM(width, height));
  SendMessageW(m_toolBar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
  std::vector<TBBUTTON> buttons;
  int image = 0;
  for (const int command : commands) {
    TBBUTTON button{};
    // A command of 0 is a separator and takes no image, so images are numbered over real buttons
    // only: commands {1, 2, 0, 3} get images 0, 1, none, 2.
    if (command == 0) {
      button.fsStyle = BTNS_SEP;
    } else {
      button.iBitmap = image++;
      button.idCommand = command;
      button.fsState = TBSTATE_ENABLED;
      button.fsStyle = BTNS_BUTTON;
    }
    buttons.push_back(button);
  }
  SendMessageW(m_toolBar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
  SendMessageW(m_toolBar, TB_AUTOSIZE, 0, 0);
}

void FrameView::BuildStatusBar() {
  m_statusBar = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | SBARS_SIZEGRIP, 0, 0, 0, 0, m_hwnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusBarId)), GetModuleHandleW(nullptr),
                                nullptr);
  // The panes are sized once, from their first texts, as the frame's panes are.
  HDC dc = GetDC(m_statusBar);
  // The bar's font is selected into the DC so that the measured widths match what the bar draws.
  auto font = reinterpret_cast<HFONT>(SendMessageW(m_statusBar, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  for (const platform::StatusPane& pane : m_frame.StatusPanes()) {
    int width = 0;
    // Pane id 0 is the message pane: it gets width 0 here and takes whatever room the indicators
    // leave in LayOut. Each indicator is its sizing text's width plus 12 pixels.
    if (pane.id != 0) {
      const std::wstring text = Wide(pane.sizingText);
      SIZE size{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      width = size.cx + 12;
    }
    m_paneWidths.push_back(width);
    m_paneTexts.emplace_back();
  }
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(m_statusBar, dc);
}

std::string FrameView::PaneText(int id) const {
  const auto& panes = m_frame.StatusPanes();
  for (size_t i = 0; i < panes.size() && i < m_paneTexts.size(); ++i)
    if (panes[i].id == id) return m_paneTexts[i];
  return {};
}

void FrameView::SyncToolBar() {
  for (const platform::ToolBarButton& button : m_frame.ToolBarButtons()) {
    if (button.command == 0) continue;
    // Reading the control's own state means only buttons that differ from the model get a message.
    const auto state = static_cast<LRESULT>(SendMessageW(m_toolBar, TB_GETSTATE, button.command, 0));
    const bool enabled = (state & TBSTATE_ENABLED) != 0;
    const bool checked = (state & TBSTATE_CHECKED) != 0;
    if (enabled != button.enabled) SendMessageW(m_toolBar, TB_ENABLEBUTTON, button.command, MAKELPARAM(button.enabled, 0));
    if (checked != button.checked) SendMessageW(m_toolBar, TB_CHECKBUTTON, button.command, MAKELPARAM(button.checked, 0));
  }
}

void FrameView::SyncStatusBar() {
  const auto& panes = m_frame.StatusPanes();
  for (size_t i = 0; i < panes.size() && i < m_paneTexts.size(); ++i) {
    // A disabled pane shows no text.
    const std::string text = panes[i].enabled ? panes[i].text : std::string();
    if (text == m_paneTexts[i]) continue;
    m_paneTexts[i] = text;
    // A tab centres an indicator's text in its pane.
    const std::wstring shown = (panes[i].id != 0 ? L"\t" : L"") + Wide(text);
    SendMessageW(m_statusBar, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(shown.c_str()));
  }
}

void FrameView::LayOut() {
  if (m_hwnd == nullptr) return;
  RECT client{};
  GetClientRect(m_hwnd, &client);
  int top = 0;
  if (IsWindowVisible(m_toolBar)) {
    // TB_AUTOSIZE lets the toolbar refit to the new client width before its height is read.
    SendMessageW(m_toolBar, TB_AUTOSIZE, 0, 0);
    RECT bar{};
    GetWindowRect(m_toolBar, &bar);
    top = bar.bottom - bar.top;
  }
  if (IsWindowVisible(m_statusBar)) {
    SendMessageW(m_statusBar, WM_SIZE, 0, 0);
    // Pane edges are worked out right to left. With widths {0, 50, 40} and client.right 500, pane
    // 2 gets -1 (to the right edge), pane 1 ends at 460, and the message pane ends at 410.
    std::vector<int> edges(m_paneWidths.size());
    int right = client.right;
    for (size_t i = m_paneWidths.size(); i-- > 1;) {
      edges[i] = i + 1 == m_paneWidths.size() ? -1 : right;
      right -= m_paneWidths[i];
    }
    if (!edges.empty()) edges[0] = std::max(0, right);
    SendMessageW(m_statusBar, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  }
  if (m_form && m_form->Hwnd() != nullptr) {
    const SIZE size = m_form->ClientSize();
    // The form keeps its own size and sits just below the toolbar; it is not stretched to fill the
    // client area.
    SetWindowPos(m_form->Hwnd(), nullptr, 0, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void FrameView::FitToForm() {
  if (!m_form) return;
  const SIZE form = m_form->ClientSize();
  auto barHeight = [](HWND bar) {
    if (!IsWindowVisible(bar)) return 0;
    RECT rect{};
    GetWindowRect(bar, &rect);
    return static_cast<int>(rect.bottom - rect.top);
  };
  SendMessageW(m_toolBar, TB_AUTOSIZE, 0, 0);
  SendMessageW(m_statusBar, WM_SIZE, 0, 0);
  const int wantedHeight = form.cy + barHeight(m_toolBar) + barHeight(m_statusBar);
  RECT rect{0, 0, form.cx, wantedHeight};
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(m_hwnd, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE));
  // The menu flag makes room for a one-line menu bar only.
  AdjustWindowRectEx(&rect, style, m_menu != nullptr, exStyle);
  // The model's GrowthX and GrowthY are added on top of the room the form and bars need.
  int width = rect.right - rect.left + m_frame.GrowthX();
  int height = rect.bottom - rect.top + m_frame.GrowthY();
  SetWindowPos(m_hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A menu bar that wraps onto a second line takes from the client area: given back once.
  RECT client{};
  GetClientRect(m_hwnd, &client);
  // With wantedHeight 300, growth 0 and a client 281 high after the first resize, missing is 19,
  // and the window grows by 19 once.
  const int missing = wantedHeight + m_frame.GrowthY() - client.bottom;
  if (missing > 0) SetWindowPos(m_hwnd, nullptr, 0, 0, width, height + missing, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  LayOut();
}

void FrameView::OnFrameChanged(platform::FrameWindow& frame, platform::FrameChange change) {
  if (m_bDetached) return;
  switch (change) {
    case platform::FrameChange::Title: SetWindowTextW(m_hwnd, Wide(frame.GetWindowText()).c_str()); break;
    case platform::FrameChange::Geometry: FitToForm(); break;
    case platform::FrameChange::Activate:
      if (IsIconic(m_hwnd)) ShowWindow(m_hwnd, SW_RESTORE);
      SetForegroundWindow(m_hwnd);
      BringWindowToTop(m_hwnd);
      break;
    case platform::FrameChange::ToolBar: SyncToolBar(); break;
    case platform::FrameChange::ToolBarVisible:
      ShowWindow(m_toolBar, frame.IsToolBarVisible() ? SW_SHOWNA : SW_HIDE);
      LayOut();
      break;
    case platform::FrameChange::ToolTips: break;  // asked each time a tip is about to show
    case platform::FrameChange::StatusBar: SyncStatusBar(); break;
    case platform::FrameChange::StatusBarVisible:
      ShowWindow(m_statusBar, frame.IsStatusBarVisible() ? SW_SHOWNA : SW_HIDE);
      LayOut();
      break;
    case platform::FrameChange::Destroyed: break;
  }
}

bool FrameView::TranslateKey(const MSG& msg) {
  // Only key-down messages are candidates, including WM_SYSKEYDOWN for Alt combinations.
  if (m_bDetached || (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)) return false;
  // Keys meant for another top-level window, such as a message box or another frame, are left
  // alone.
  if (GetAncestor(msg.hwnd, GA_ROOT) != m_hwnd) return false;
  const auto key = KeyOf(msg.wParam);
  return key && m_frame.TranslateAccelerator(*key, Modifiers());
}

void FrameView::DropFiles(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    // The returned length excludes the terminator, so the buffer gets one more character and is
    // then trimmed back.
    std::wstring path(length + 1, L'\0');
    DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(length);
    paths.push_back(Utf8(path));
  }
  DragFinish(drop);
  // AcceptsFiles is asked again at drop time, not only when the window was created.
  if (!paths.empty() && m_frame.AcceptsFiles()) m_frame.UserDropFiles(paths);
}

bool FrameView::HandleNotify(NMHDR& header, LRESULT& result) {
  // Only tip requests from the toolbar's own tooltip control are answered here.
  if (header.code == TTN_GETDISPINFOW && header.hwndFrom == reinterpret_cast<HWND>(SendMessageW(m_toolBar, TB_GETTOOLTIPS, 0, 0))) {
    auto& info = reinterpret_cast<NMTTDISPINFOW&>(header);
    const int command = static_cast<int>(header.idFrom);
    // The text lives in m_tipText so the pointer handed back stays valid after this returns. With
    // tips turned off, the text is empty.
    m_tipText = m_frame.ToolBarTipsEnabled() ? Wide(m_frame.CommandToolTip(command)) : std::wstring();
    info.lpszText = m_tipText.data();
    info.hinst = nullptr;
    result = 0;
    return true;
  }
  if (header.code == TBN_HOTITEMCHANGE && header.hwndFrom == m_toolBar) {
    const auto& hot = reinterpret_cast<NMTBHOTITEM&>(header);
    // Leaving the toolbar, or having no new hot button, restores the idle message. Hovering a
    // button shows its command's prompt.
    if ((hot.dwFlags & HICF_LEAVING) != 0 || hot.idNew == 0)
      m_frame.ShowIdleMessage();
    else
      m_frame.ShowPrompt(hot.idNew);
    result = 0;
    return true;
  }
  return false;
}

LRESULT CALLBACK FrameView::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The FrameView pointer passed to CreateWindowExW arrives here. Storing it in GWLP_USERDATA
    // lets later messages find their view.
    auto* view = static_cast<FrameView*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    view->m_hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
  }
  auto* view = reinterpret_cast<FrameView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages that come before WM_NCCREATE, or after Detach, get only default handling.
  if (view == nullptr || view->m_bDetached) return DefWindowProcW(hwnd, message, wParam, lParam);
  return view->HandleMessage(message, wParam, lParam);
}

LRESULT FrameView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Menus and accelerators (no window), and the toolbar's buttons.
      if (lParam == 0 || reinterpret_cast<HWND>(lParam) == m_toolBar) m_frame.ExecuteCommand(LOWORD(wParam));
      // WM_COMMAND from any other child window is dropped.
      return 0;
    case WM_INITMENUPOPUP: UpdateMenuStates(reinterpret_cast<HMENU>(wParam), m_frame); return 0;
    case WM_MENUSELECT: {
      const UINT flags = HIWORD(wParam);
      // Flags of 0xFFFF with no menu handle mean the menu closed. Popups and separators show no
      // prompt.
      if (flags == 0xFFFF && lParam == 0)
        m_frame.ShowIdleMessage();
      else if ((flags & (MF_POPUP | MF_SEPARATOR)) == 0)
        m_frame.ShowPrompt(LOWORD(wParam));
      return 0;
    }
    case WM_EXITMENULOOP: m_frame.ShowIdleMessage(); return 0;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (HandleNotify(*reinterpret_cast<NMHDR*>(lParam), result)) return result;
      break;
    }
    case WM_SIZE: LayOut(); return 0;
    case WM_TIMER:
      if (wParam == kIdleTimer) {
        m_frame.OnIdle();
        return 0;
      }
      break;
    // The close box goes to the model. DefWindowProcW never sees WM_CLOSE, so the window is not
    // destroyed here.
    case WM_CLOSE: m_frame.UserClose(); return 0;
    case WM_DROPFILES: DropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_SETCURSOR:
      if (m_waitShown && m_waitShown()) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // Returning TRUE stops further processing, so the wait cursor also holds over child
        // windows whose default handling asks this parent first.
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      // The focused control is remembered on deactivation; the break still lets DefWindowProcW do
      // its part.
      if (LOWORD(wParam) == WA_INACTIVE) m_lastFocus = GetFocus();
      break;
    case WM_SETFOCUS:
      // The control that had the focus when the window was left gets it back.
      if (m_lastFocus != nullptr && IsWindow(m_lastFocus) && IsChild(m_hwnd, m_lastFocus))
        SetFocus(m_lastFocus);
      else if (m_form)
        m_form->ApplyFocus();
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(m_hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    default: break;
  }
  return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

}  // namespace win32
