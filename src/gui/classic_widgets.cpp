/*
 * Implements the classic-style widgets declared in the header: painting for the group box and the
 * label, event overrides for the slider and the scroll bar, and callback hooks for the combo box,
 * the check box and the up-down pair. The slider and the scroll bar share the helpers TakeKey and
 * TakeWheel. These turn keys and notches into triggerAction calls, so the widget's actionTriggered
 * signal fires just as it does for Qt's own input. The combo box, the check box and the up-down
 * pair report user actions through std::function members that start empty, and each call checks
 * its member before calling it.
 */
#include "gui/classic_widgets.h"

#include <optional>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTextOption>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace gui {

ClassicGroupBox::ClassicGroupBox(QWidget* parent) : QWidget(parent) {
  // Clicks on a frame reach the window beneath it, as on the classic control.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ClassicGroupBox::SetTitle(const QString& title) {
  // An unchanged title skips the repaint.
  if (title == m_title) return;
  m_title = title;
  update();
}

// The classic etched frame: a shadow line with a light line inside it, its top
// through the middle of the title. The style's own group box frame would add a
// title margin of its own and fill the inside.
void ClassicGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics(font());
  // Half the font height puts the top frame line through the middle of the title row: a font 13
  // pixels high gives a top of 6.
  const int top = metrics.height() / 2;
  // A stroked rectangle covers one pixel more than its size, so width() - 2 plus the one-pixel
  // shift of the light line ends that line on the last column.
  const QRect frame(0, top, width() - 2, height() - top - 2);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(frame);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(frame.translated(1, 1));
  // Without a title only the frame is drawn.
  if (m_title.isEmpty()) return;
  const int indent = metrics.averageCharWidth();
  // The title is clipped to the frame minus an indent on each side; in a box narrower than two
  // indents this goes negative and is clamped to 0 below.
  const int width = std::min(metrics.horizontalAdvance(m_title), this->width() - 2 * indent);
  const QRect text(indent, 0, std::max(0, width), metrics.height());
  // Filling two pixels wider than the text with the window brush blanks the frame line behind the
  // title, so the line breaks around it.
  painter.fillRect(text.adjusted(-2, 0, 2, 0), palette().brush(QPalette::Window));
  style()->drawItemText(&painter, text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, palette(), isEnabled(),
                        m_title, QPalette::WindowText);
}

ClassicComboBox::ClassicComboBox(QWidget* parent) : QComboBox(parent) {}

void ClassicComboBox::showPopup() {
  // Runs before Qt builds the list, so the handler can still change the items.
  if (onDropDown) onDropDown();
  m_bShown = true;
  QComboBox::showPopup();
}

void ClassicComboBox::hidePopup() {
  QComboBox::hidePopup();
  // Qt can call hidePopup with no list opened through showPopup; the flag keeps onCloseUp to one
  // call per opening.
  if (!m_bShown) return;
  m_bShown = false;
  // Qt may report the chosen entry after closing its list; the close-up comes after it.
  QTimer::singleShot(0, this, [this] {
    if (onCloseUp) onCloseUp();
  });
}

ClassicCheckBox::ClassicCheckBox(QWidget* parent) : QCheckBox(parent) {}

// QCheckBox's own toggle is not called, so the box keeps its state until the model's answer is
// written into it.
void ClassicCheckBox::nextCheckState() {
  if (onUserClick) onUserClick();
}

namespace {

// The action of a key on a classic slider or scroll bar, or none.
std::optional<QAbstractSlider::SliderAction> ClassicKeyAction(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up: return QAbstractSlider::SliderSingleStepSub;
    case Qt::Key_Right:
    case Qt::Key_Down: return QAbstractSlider::SliderSingleStepAdd;
    case Qt::Key_PageUp: return QAbstractSlider::SliderPageStepSub;
    case Qt::Key_PageDown: return QAbstractSlider::SliderPageStepAdd;
    case Qt::Key_Home: return QAbstractSlider::SliderToMinimum;
    case Qt::Key_End: return QAbstractSlider::SliderToMaximum;
    // Any other key returns none, and Qt's own handler takes it.
    default: return std::nullopt;
  }
}

bool TakeKey(QAbstractSlider& slider, QKeyEvent* event) {
  const auto action = ClassicKeyAction(event->key());
  // A key held with any modifier also goes to Qt's handler.
  if (!action || event->modifiers() != Qt::NoModifier) return false;
  slider.triggerAction(*action);
  event->accept();
  return true;
}

// A notch away from the operator is a line towards the low end.
void TakeWheel(QAbstractSlider& slider, QWheelEvent* event) {
  event->accept();
  // The y delta divided by 120 per notch: 240 gives two SingleStepSub actions, and -120 gives one
  // SingleStepAdd. A delta smaller than a notch truncates to zero and moves nothing, but the event
  // stays accepted, so it does not reach the parent.
  const int notches = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
  for (int i = 0; i < std::abs(notches); ++i)
    slider.triggerAction(notches > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
}

}  // namespace

void ClassicSlider::keyPressEvent(QKeyEvent* event) {
  if (!TakeKey(*this, event)) QSlider::keyPressEvent(event);
}

// The wheel never reaches QSlider's own handler.
void ClassicSlider::wheelEvent(QWheelEvent* event) { TakeWheel(*this, event); }

void ClassicScrollBar::keyPressEvent(QKeyEvent* event) {
  if (!TakeKey(*this, event)) QScrollBar::keyPressEvent(event);
}

void ClassicScrollBar::wheelEvent(QWheelEvent* event) { TakeWheel(*this, event); }

ClassicLabel::ClassicLabel(QWidget* parent, qreal tabStop) : QLabel(parent), m_tabStop(tabStop) {}

void ClassicLabel::paintEvent(QPaintEvent* event) {
  // Text with no tab and no line break keeps QLabel's own painting, word wrap included.
  if (!text().contains(QLatin1Char('\t')) && !text().contains(QLatin1Char('\n'))) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  QTextOption option(alignment());
  option.setTabStopDistance(m_tabStop);
  // This path never wraps, even when word wrap is set on the label.
  option.setWrapMode(QTextOption::NoWrap);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  // The text sits inside the frame on every side but the bottom, and is moved right by the label's
  // indent.
  const int inset = frameWidth() + indent();
  painter.drawText(QRectF(contentsRect().adjusted(inset, frameWidth(), -frameWidth(), 0)), text(), option);
}

ClassicUpDown::ClassicUpDown(QWidget* parent, bool vertical)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)), m_bVertical(vertical) {
  // Horizontally, the right arrow takes the role of up and the left arrow the role of down.
  m_up->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
  m_down->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
  for (QToolButton* button : {m_up, m_down}) {
    // A held button repeats clicked, and each repeat is one onSpin call.
    button->setAutoRepeat(true);
    // Clicking an arrow leaves keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
  }
  QObject::connect(m_up, &QToolButton::clicked, this, [this] {
    if (onSpin) onSpin(1);
  });
  QObject::connect(m_down, &QToolButton::clicked, this, [this] {
    if (onSpin) onSpin(-1);
  });
}

void ClassicUpDown::resizeEvent(QResizeEvent*) {
  if (m_bVertical) {
    // An odd height gives the extra pixel to the lower button: 21 splits as 10 and 11.
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
  } else {
    const int half = width() / 2;
    // The down (left) arrow takes the left half and the up (right) arrow the right half.
    m_down->setGeometry(0, 0, half, height());
    m_up->setGeometry(half, 0, width() - half, height());
  }
}

}  // namespace gui
