/*
 * Implements the window's lifecycles and dispatch. Controls are rebuilt from the template by each
 * Create or DoModal and freed by DestroyWindow, which DoModal calls itself and the destructor
 * calls for any window still created. Changes are reported to the backend's observer only when a
 * value actually changes. A notification goes first to the message table, then, for clicks, to
 * OnCommand, and finally to OnOK or OnCancel for the ids kIdOk and kIdCancel.
 */
#include "platform/window/window.h"

#include "platform/window/data_exchange.h"
#include "platform/window/host.h"

namespace platform {

Window::Window(const DialogTemplate& source) : m_template(source), m_strCaption(source.caption) {}

Window::~Window() { DestroyWindow(); }

std::unique_ptr<Control> Window::MakeControl(const ControlTemplate& source) {
  switch (source.kind) {
    case ControlKind::PushButton: return std::make_unique<PushButton>(*this, source);
    case ControlKind::StaticText: return std::make_unique<StaticText>(*this, source);
    case ControlKind::GroupBox: return std::make_unique<GroupBox>(*this, source);
    case ControlKind::Edit: return std::make_unique<Edit>(*this, source);
    case ControlKind::ComboBox: return std::make_unique<ComboBox>(*this, source);
    case ControlKind::CheckBox: return std::make_unique<CheckBox>(*this, source);
    case ControlKind::ProgressBar: return std::make_unique<ProgressBar>(*this, source);
    case ControlKind::Slider: return std::make_unique<Slider>(*this, source);
    case ControlKind::UpDown: return std::make_unique<UpDown>(*this, source);
    case ControlKind::ScrollBar: return std::make_unique<ScrollBar>(*this, source);
    case ControlKind::Icon: return std::make_unique<IconControl>(*this, source);
  }
  // Reached only for a kind outside the enumerators, which is then built as static text.
  return std::make_unique<StaticText>(*this, source);
}

void Window::BuildControls() {
  // The focus is cleared before the controls are freed, so it never points at a destroyed control.
  m_pFocus = nullptr;
  m_controls.clear();
  for (const ControlTemplate& source : m_template.controls) {
    m_controls.push_back(MakeControl(source));
    // An up-down with kAutoBuddy takes the control just before it in template order as its buddy;
    // as the first control it gets none.
    auto* upDown = dynamic_cast<UpDown*>(m_controls.back().get());
    if (upDown != nullptr && upDown->HasStyle(style::kAutoBuddy) && m_controls.size() >= 2)
      upDown->SetBuddy(m_controls[m_controls.size() - 2].get());
  }
  // Resets a caption that SetWindowText changed in an earlier lifecycle.
  m_strCaption = m_template.caption;
}

bool Window::Create(Window* owner) {
  if (m_bCreated) return false;
  m_pOwner = owner;
  BuildControls();
  m_bCreated = true;
  m_bModal = false;
  // A child window counts as visible from creation whether or not its template has kVisible.
  m_bVisible = (m_template.style & wstyle::kVisible) != 0 || (m_template.style & wstyle::kChild) != 0;
  // OnInitDialog runs before the host realises the window, so the backend first sees the data and
  // focus it set.
  if (OnInitDialog()) FocusFirstTabStop();
  Host* host = GetHost();
  // m_bCreated is checked again because OnInitDialog may have called DestroyWindow.
  if (host != nullptr && (m_template.style & wstyle::kChild) == 0 && m_bCreated) host->RealiseWindow(*this);
  return true;
}

int Window::DoModal() {
  // Returns -1 without running when the window is already created.
  if (m_bCreated) return -1;
  BuildControls();
  m_bCreated = true;
  m_bModal = true;
  m_bVisible = true;
  m_nModalResult = -1;
  m_bModalEnded = false;
  if (OnInitDialog()) FocusFirstTabStop();
  Host* host = GetHost();
  // When OnInitDialog already called EndDialog, no loop runs and its code is returned; without a
  // host the result stays -1 unless OnInitDialog ended the dialog.
  if (host != nullptr && !m_bModalEnded) host->RunModal(*this);
  const int result = m_nModalResult;
  // Destroying before returning frees the controls and lets the same object run DoModal again.
  DestroyWindow();
  return result;
}

void Window::EndDialog(int result) {
  m_nModalResult = result;
  // A modeless window only records the code and hides; it stays created.
  if (!m_bModal) {
    ShowWindow(false);
    return;
  }
  // A second EndDialog still replaces the result, but the host is asked to end the loop only once.
  if (m_bModalEnded) return;
  m_bModalEnded = true;
  if (Host* host = GetHost()) host->EndModal(*this);
}

void Window::DestroyWindow() {
  if (!m_bCreated) return;
  if (Host* host = GetHost()) host->DestroyWindow(*this);
  // The observer hears Destroyed after the host dropped the widgets, and is detached so later
  // changes reach no one.
  if (m_pObserver != nullptr) m_pObserver->OnWindowChanged(*this, WindowChange::Destroyed);
  m_pObserver = nullptr;
  m_pFocus = nullptr;
  m_bCreated = false;
  m_bVisible = false;
  m_controls.clear();
}

void Window::ShowWindow(bool show) {
  if (m_bVisible == show) return;
  m_bVisible = show;
  if (m_pObserver != nullptr) m_pObserver->OnWindowChanged(*this, WindowChange::Visible);
}

void Window::BringWindowToTop() {
  if (m_bVisible && m_pObserver != nullptr) m_pObserver->OnWindowChanged(*this, WindowChange::Activate);
}

void Window::SetWindowText(const std::string& caption) {
  if (m_strCaption == caption) return;
  m_strCaption = caption;
  if (m_pObserver != nullptr) m_pObserver->OnWindowChanged(*this, WindowChange::Caption);
}

void Window::GotoDlgCtrl(Control* control) {
  // Null, a control of another window and the current focus are ignored, so the observer hears
  // Focus only on a real move.
  if (control == nullptr || &control->Owner() != this || m_pFocus == control) return;
  m_pFocus = control;
  if (m_pObserver != nullptr) m_pObserver->OnWindowChanged(*this, WindowChange::Focus);
}

void Window::FocusFirstTabStop() {
  for (const auto& control : m_controls) {
    if (control->HasStyle(style::kTabStop) && control->IsEnabled() && control->IsVisible()) {
      GotoDlgCtrl(control.get());
      return;
    }
  }
}

Control* Window::GetDlgItem(int id) const {
  // All decorations share kIdStatic, so asking for it gives null rather than an arbitrary
  // decoration.
  if (id == kIdStatic) return nullptr;
  for (const auto& control : m_controls)
    if (control->GetDlgCtrlID() == id) return control.get();
  return nullptr;
}

bool Window::UpdateData(bool saveAndValidate) {
  DataExchange dx(*this, saveAndValidate);
  DoDataExchange(dx);
  return !dx.Failed();
}

void Window::EnableToolTips(bool enable) {
  if (m_bToolTips == enable) return;
  m_bToolTips = enable;
  if (m_pObserver != nullptr) m_pObserver->OnWindowChanged(*this, WindowChange::ToolTips);
}

std::optional<std::string> Window::ToolTipText(int controlId) {
  if (!m_bToolTips || !m_onToolTipText) return std::nullopt;
  return m_onToolTipText(controlId);
}

void Window::UserClose() {
  if (m_onClose)
    m_onClose();
  else
    OnCancel();
}

// Only the first default push button in template order counts; when it is disabled the press is
// refused instead of passing to a later one.
bool Window::UserPressDefaultButton() {
  for (const auto& control : m_controls) {
    auto* button = dynamic_cast<PushButton*>(control.get());
    if (button == nullptr || !button->IsDefault()) continue;
    if (!button->IsEnabled()) return false;
    DispatchNotify(*button, Notification::Clicked);
    return true;
  }
  return false;
}

void Window::UserResize(int cx, int cy) {
  // The size type passed to the handler is always 0.
  if (m_onSize) m_onSize(0, cx, cy);
}

void Window::UserContextMenu(Point screen) {
  if (m_onContextMenu) m_onContextMenu(screen);
}

void Window::DispatchNotify(Control& control, Notification notification) {
  const int id = control.GetDlgCtrlID();
  for (const NotifyEntry& entry : m_notifyTable) {
    if (entry.id == id && entry.notification == notification) {
      // The handler is copied before the call, so it stays valid if it binds entries and the table
      // reallocates.
      const auto handler = entry.handler;
      handler();
      return;
    }
  }
  if (notification != Notification::Clicked) return;
  // A click is a command of the button's id, as menu commands are.
  if (OnCommand(id)) return;
  // Only clicks with no table entry and no command handler reach this fallback.
  if (id == kIdOk)
    OnOK();
  else if (id == kIdCancel)
    OnCancel();
}

void Window::DispatchScroll(Control& control, ScrollCode code, int pos, bool vertical) {
  const auto& handler = vertical ? m_onVScroll : m_onHScroll;
  if (handler) handler(code, pos, &control);
}

bool Window::DispatchDeltaPos(UpDown& control, int delta) {
  for (const auto& [id, handler] : m_deltaTable)
    if (id == control.GetDlgCtrlID()) return handler(delta);
  return true;
}

void Window::ControlChanged(Control& control, ControlChange change) {
  if (m_pObserver != nullptr) m_pObserver->OnControlChanged(control, change);
}

bool Window::OnInitDialog() {
  // The default only copies members into the controls and lets the lifecycle focus the first tab
  // stop.
  UpdateData(false);
  return true;
}

void Window::DoDataExchange(DataExchange&) {}

void Window::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(kIdOk);
}

void Window::OnCancel() { EndDialog(kIdCancel); }

void Window::BindNotify(int id, Notification notification, std::function<void()> handler) {
  // Entries are appended and DispatchNotify takes the first match, so binding the same pair again
  // keeps the earlier handler.
  m_notifyTable.push_back({id, notification, std::move(handler)});
}

void Window::BindDeltaPos(int id, std::function<bool(int)> handler) { m_deltaTable.emplace_back(id, std::move(handler)); }

}  // namespace platform
