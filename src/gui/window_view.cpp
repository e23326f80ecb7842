/*
 * Mirrors a platform window model on a Qt surface. WindowView makes one widget for each control in
 * template order, then syncs and places each one, converting dialog units to pixels. It then
 * becomes the window's observer, so model changes reach the widgets. It also filters the widgets'
 * keys and tool tips. FormWidget and DialogWidget each own a WindowView and turn Qt input (Enter,
 * Escape, close, resize, context menu) into the model's User calls. Each of these handlers checks
 * IsDetached, because after Detach the widgets can still receive events the model must not see.
 */
#include "gui/window_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QShowEvent>
#include <QThread>
#include <QToolTip>

#include "gui/control_widgets.h"
#include "gui/images.h"
#include "gui/paint_throttle.h"

namespace gui {

namespace ws = platform::wstyle;
namespace st = platform::style;
using platform::Control;
using platform::ControlChange;
using platform::ControlKind;

namespace {
QString FromModel(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
}  // namespace

WindowView::WindowView(platform::Window& window, QWidget& surface)
    : m_window(window),
      m_surface(surface),
      m_units(DialogFont(window.Template().fontName, window.Template().fontPointSize)) {
  // The surface gets the same font, so the control widgets created below inherit it.
  m_surface.setFont(DialogFont(window.Template().fontName, window.Template().fontPointSize));
  // Template order: later controls lie above earlier ones (the frames come first).
  for (const auto& control : window.Controls()) {
    QWidget* widget = CreateControlWidget(*control, &m_surface);
    m_widgets.emplace(control.get(), widget);
    widget->installEventFilter(this);
    // A combo box's edit field takes the keys before its box.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo != nullptr && combo->lineEdit() != nullptr)
      combo->lineEdit()->installEventFilter(this);
  }
  // This second pass runs once every widget exists. Placing a right-aligned up-down looks up its
  // buddy's widget, which may come later in the template.
  for (const auto& control : window.Controls()) {
    QWidget* widget = m_widgets.at(control.get());
    SyncControlWidgetFully(*control, widget);
    Place(*control, widget);
  }
  // The observer is set last, so no change notice arrives before every control has a widget.
  window.SetObserver(this);
}

WindowView::~WindowView() { Detach(); }

// Repeated calls do nothing. The observer is cleared only if it is still this view, and after the
// map is cleared WidgetFor returns null for every control.
void WindowView::Detach() {
  if (m_bDetached) return;
  m_bDetached = true;
  if (m_window.Observer() == this) m_window.SetObserver(nullptr);
  for (const auto& [control, widget] : m_widgets) {
    widget->removeEventFilter(this);
    DetachControlWidget(widget);
  }
  m_widgets.clear();
}

QSize WindowView::ClientSize() const { return m_units.ToPixels(m_window.Template().cx, m_window.Template().cy); }

QWidget* WindowView::WidgetFor(int controlId) const {
  const Control* control = m_window.GetDlgItem(controlId);
  return control != nullptr ? WidgetFor(*control) : nullptr;
}

QWidget* WindowView::WidgetFor(const Control& control) const {
  const auto it = m_widgets.find(&control);
  return it != m_widgets.end() ? it->second : nullptr;
}

void WindowView::Place(Control& control, QWidget* widget) {
  // A control with its own pixel rectangle is placed exactly as given, with no unit conversion or
  // per-kind adjustment.
  if (const auto pixels = control.PixelRect()) {
    widget->setGeometry(pixels->x, pixels->y, pixels->cx, pixels->cy);
    return;
  }
  QRect rect = m_units.ToPixels(control.DialogRect());
  if (control.Kind() == ControlKind::ComboBox) {
    // The template's height includes the dropped list.
    rect.setHeight(std::min(rect.height(), widget->sizeHint().height()));
  }
  if (control.Kind() == ControlKind::Slider) {
    // The classic channel stops short of the control's ends; Qt's groove runs to them and onto a frame beside it.
    const int margin = m_units.X(2);
    if (control.HasStyle(st::kVertical))
      rect.adjust(0, margin, 0, -margin);
    else
      rect.adjust(margin, 0, -margin, 0);
  }
  if (control.Kind() == ControlKind::UpDown && control.HasStyle(st::kAlignRight)) {
    // Set at the right end of its buddy, which gives up that much width.
    const auto* upDown = static_cast<platform::UpDown*>(&control);
    if (QWidget* buddy = upDown->GetBuddy() != nullptr ? WidgetFor(*upDown->GetBuddy()) : nullptr) {
      // The width is the control's own width, capped at half the buddy's width, or 16 pixels when
      // it is not positive. A buddy at x 10, 80 wide, with a 20 wide up-down becomes x 10 to 69,
      // and the up-down takes x 70 to 89.
      const int width = rect.width() > 0 ? std::min(rect.width(), buddy->width() / 2) : 16;
      QRect around = buddy->geometry();
      buddy->setGeometry(around.adjusted(0, 0, -width, 0));
      rect = QRect(around.right() - width + 1, around.top(), width, around.height());
    }
  }
  widget->setGeometry(rect);
}

void WindowView::ResyncLater(int controlId) {
  // The call is queued to this view's thread and skipped if the view has been deleted by then. The
  // control is looked up again by id when the call runs, so a control or widget that has gone
  // since is simply skipped.
  QPointer<QObject> guard(this);
  QMetaObject::invokeMethod(
      this,
      [this, guard, controlId] {
        if (guard.isNull()) return;
        if (Control* control = m_window.GetDlgItem(controlId))
          if (QWidget* widget = WidgetFor(*control)) SyncControlWidgetFully(*control, widget);
      },
      Qt::QueuedConnection);
}

void WindowView::OnControlChanged(Control& control, ControlChange change) {
  if (QThread::currentThread() != thread()) {
    // Models belong to the UI thread; a change made elsewhere is shown from there.
    ResyncLater(control.GetDlgCtrlID());
    return;
  }
  QWidget* widget = WidgetFor(control);
  if (widget == nullptr) return;
  // A geometry change places the widget again; any other change syncs only that aspect of the
  // widget.
  if (change == ControlChange::Geometry)
    Place(control, widget);
  else
    SyncControlWidget(control, widget, change);
}

void WindowView::OnWindowChanged(platform::Window& window, platform::WindowChange change) {
  switch (change) {
    case platform::WindowChange::Caption:
      // Caption and visibility apply only when the surface is a top-level window. An embedded form
      // leaves them to its parent.
      if (m_surface.isWindow()) m_surface.setWindowTitle(FromModel(window.GetWindowText()));
      break;
    case platform::WindowChange::Visible:
      if (m_surface.isWindow()) m_surface.setVisible(window.IsVisible());
      break;
    case platform::WindowChange::ToolTips:
      if (!window.ToolTipsEnabled()) QToolTip::hideText();
      break;
    case platform::WindowChange::Focus: ApplyFocus(); break;
    case platform::WindowChange::Activate:
      if (m_surface.isWindow()) {
        // A minimised window is restored first, then raised and activated.
        if (m_surface.isMinimized()) m_surface.showNormal();
        m_surface.raise();
        m_surface.activateWindow();
      }
      break;
    case platform::WindowChange::Destroyed: break;
  }
}

void WindowView::ApplyFocus() {
  const Control* focus = m_window.GetFocus();
  QWidget* widget = focus != nullptr ? WidgetFor(*focus) : nullptr;
  // With no focused control, or no widget for it, the Qt focus stays where it is.
  if (widget != nullptr) widget->setFocus(Qt::OtherFocusReason);
}

bool WindowView::SpinBuddy(const Control& buddy, QKeyEvent* event) {
  // Only plain or keypad Up and Down are handled. Up spins by +1 and Down by -1.
  if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) return false;
  const int delta = event->key() == Qt::Key_Up ? 1 : event->key() == Qt::Key_Down ? -1 : 0;
  if (delta == 0) return false;
  // The first up-down in the template whose buddy is this control and which takes arrow keys gets
  // the spin, and the key is consumed. Without one, the key reaches the widget as usual.
  for (const auto& control : m_window.Controls()) {
    auto* upDown = dynamic_cast<platform::UpDown*>(control.get());
    if (upDown == nullptr || upDown->GetBuddy() != &buddy || !upDown->HasStyle(st::kArrowKeys)) continue;
    upDown->UserSpin(delta);
    return true;
  }
  return false;
}

bool WindowView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && !m_bDetached) {
    const Control* control = ControlOfWidget(qobject_cast<QWidget*>(watched));
    if (control != nullptr && SpinBuddy(*control, static_cast<QKeyEvent*>(event))) return true;
  }
  // Every tool tip event is consumed. It shows the model's text, or it hides any shown tip when
  // there is no text, so a widget's own Qt tool tip never appears.
  if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  const Control* control = widget != nullptr ? ControlOfWidget(widget) : nullptr;
  const auto tip = control != nullptr && !m_bDetached ? m_window.ToolTipText(control->GetDlgCtrlID()) : std::nullopt;
  if (tip && !tip->empty())
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), FromModel(*tip), widget);
  else
    QToolTip::hideText();
  return true;
}

// ---- surfaces

FormWidget::FormWidget(platform::Window& window, QWidget* parent) : QWidget(parent), m_view(window, *this) {
  setAutoFillBackground(true);
  // A form has the template's fixed size in pixels.
  setFixedSize(m_view.ClientSize());
}

namespace {
// A request from the keyboard has no pointer to open at: the menu opens at the window's centre.
QPoint ContextMenuPosition(const QWidget& surface, const QContextMenuEvent& event) {
  // For the pointer, the menu opens at the event's global position.
  if (event.reason() == QContextMenuEvent::Keyboard) return surface.mapToGlobal(surface.rect().center());
  return event.globalPos();
}
}  // namespace

void FormWidget::contextMenuEvent(QContextMenuEvent* event) {
  // The event is accepted even when detached, so it does not pass on to the parent widget.
  event->accept();
  if (m_view.IsDetached()) return;
  const QPoint at = ContextMenuPosition(*this, *event);
  m_view.Model().UserContextMenu({at.x(), at.y()});
}

void FormWidget::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Only Enter with no modifier is handled here; any other key goes to the default handling.
  if (!enter || event->modifiers() != Qt::NoModifier || m_view.IsDetached()) {
    QWidget::keyPressEvent(event);
    return;
  }
  // The form's own focus: the window need not be the active one.
  auto* focused = dynamic_cast<platform::PushButton*>(ControlOfWidget(focusWidget()));
  platform::PushButton* target = focused;
  // With no focused push button, the first default button in template order gets the click.
  for (const auto& control : m_view.Model().Controls()) {
    if (target != nullptr) break;
    auto* button = dynamic_cast<platform::PushButton*>(control.get());
    if (button != nullptr && button->IsDefault()) target = button;
  }
  event->accept();
  // The button refuses the click itself when it is disabled or hidden.
  if (target != nullptr) target->UserClick();
}

DialogWidget::DialogWidget(platform::Window& window, QWidget* parent, bool modal)
    : QDialog(parent), m_view(window, *this) {
  const uint32_t style = window.Template().style;
  setWindowTitle(FromModel(window.GetWindowText()));
  // The id is ignored: every dialog gets the program icon.
  setWindowIcon(ProgramIcon(0));
  new PaintThrottle(*this);
  setModal(modal);
  setSizeGripEnabled(false);
  // CustomizeWindowHint leaves only the decorations the style bits ask for. A template with
  // caption and system menu but no minimise or maximise box gets a title bar and a close button
  // only.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  if ((style & ws::kCaption) != 0) flags |= Qt::WindowTitleHint;
  if ((style & ws::kSysMenu) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((style & ws::kMinimizeBox) != 0) flags |= Qt::WindowMinimizeButtonHint;
  if ((style & ws::kMaximizeBox) != 0) flags |= Qt::WindowMaximizeButtonHint;
  setWindowFlags(flags);
  // A sizing border makes the dialog resizable, starting at the template size; otherwise its size
  // is fixed.
  if ((style & ws::kSizingBorder) != 0)
    resize(m_view.ClientSize());
  else
    setFixedSize(m_view.ClientSize());
  // The starting size is recorded, so a resize event at the template size is not reported to the
  // model.
  m_lastReported = m_view.ClientSize();
}

// The focus the window's initialisation chose, once the dialog shows (showing would move it).
void DialogWidget::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!m_view.IsDetached()) m_view.ApplyFocus();
}

// Escape is the Cancel button's command, as the close box is the window's close.
void DialogWidget::reject() {
  // QDialog::reject is not called, so Escape never closes the dialog by itself: the model's close
  // handling decides whether it ends.
  if (!m_view.IsDetached()) m_view.Model().UserClose();
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad modifier is masked out, so keypad Enter counts as Enter, while Ctrl+Enter goes to
  // QDialog.
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || m_view.IsDetached()) {
    QDialog::keyPressEvent(event);
    return;
  }
  // A focused push button has taken its own Enter before it comes here.
  event->accept();
  // The model picks the default button and clicks it.
  m_view.Model().UserPressDefaultButton();
}

void DialogWidget::closeEvent(QCloseEvent* event) {
  // Ignored, so Qt never closes the window itself; the model ends or destroys it through the host.
  event->ignore();
  if (!m_view.IsDetached()) m_view.Model().UserClose();
}

void DialogWidget::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The first size is the template's: the controls keep their places until the window really changes size.
  if (size() == m_lastReported || m_view.IsDetached()) return;
  m_lastReported = size();
  // The new size is reported in pixels, and only once for each distinct size.
  m_view.Model().UserResize(width(), height());
}

void DialogWidget::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (m_view.IsDetached()) return;
  // A context menu from the keyboard opens at the dialog's centre, and one from the pointer opens
  // where the pointer is.
  const QPoint at = ContextMenuPosition(*this, *event);
  m_view.Model().UserContextMenu({at.x(), at.y()});
}

}  // namespace gui
