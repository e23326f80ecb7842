/*
 * Builds a Qt widget for each platform::Control and keeps the two in step in both directions.
 * CreateControlWidget picks a factory by the control's kind and stores the control's address in a
 * property, so ControlOfWidget can find the control from the widget or any of its children. The
 * factories connect widget signals to the control's User* methods, which carry user input into the
 * model. SyncControlWidget pushes a single ControlChange from the model into the widget, mostly
 * under a QSignalBlocker so the write does not come back as user input; SyncControlWidgetFully
 * replays every change kind. The connections capture the control by reference, and
 * DetachControlWidget clears the property, the connections and the callbacks so the widget no
 * longer reaches the control.
 */
#include "gui/control_widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextCursor>
#include <algorithm>
#include <optional>
#include <string>

#include "gui/classic_widgets.h"
#include "gui/dialog_units.h"
#include "gui/images.h"

namespace gui {

namespace st = platform::style;
using platform::Control;
using platform::ControlChange;
using platform::ControlKind;
using platform::ScrollCode;

namespace {

// The property holds the control's address as a void*.
constexpr const char* kControlProperty = "talvexControl";

// Model strings are UTF-8 byte strings; the explicit size converts the whole string, including any
// embedded zero bytes.
QString FromModel(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string ToModel(const QString& text) { return text.toUtf8().toStdString(); }

// The edit's lines end in "\r\n"; the widget's in "\n".
QString FromModelLines(const std::string& text) { return FromModel(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// The copy is needed because QString::replace changes its string in place: "a\nb" becomes
// "a\r\nb".
std::string ToModelLines(const QString& text) {
  QString lines = text;
  return ToModel(lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

// Keeps the text it last took from the model, so that an append adds only the new part.
class MultiLineEdit : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  // The model's form of the text, with "\r\n" line breaks. SyncMultiLineText compares the model's
  // text against it to skip updates and to find an append.
  std::string shown;
};

// Maps Qt's slider actions to scroll codes; any other action, such as a drag move, counts as thumb
// tracking.
ScrollCode ScrollCodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return ScrollCode::LineDown;
    case QAbstractSlider::SliderSingleStepSub: return ScrollCode::LineUp;
    case QAbstractSlider::SliderPageStepAdd: return ScrollCode::PageDown;
    case QAbstractSlider::SliderPageStepSub: return ScrollCode::PageUp;
    case QAbstractSlider::SliderToMinimum: return ScrollCode::Top;
    case QAbstractSlider::SliderToMaximum: return ScrollCode::Bottom;
    default: return ScrollCode::ThumbTrack;
  }
}

QWidget* CreateButton(platform::PushButton& button, QWidget* parent) {
  auto* widget = new QPushButton(parent);
  widget->setDefault(button.IsDefault());
  // The lambda keeps a reference to the control, which must outlive the connection.
  QObject::connect(widget, &QPushButton::clicked, widget, [&button] { button.UserClick(); });
  return widget;
}

// Tabs stop every 8 average characters of the classic dialog font, which are
// 80/3 dialog units: the columns of a tab-separated text line up as there.
qreal TabStopOf(const QWidget* parent) {
  const DialogUnits units(parent->font());
  // The division by 4 turns 80/3 dialog units into pixels against BaseX: a BaseX of 6 gives 6 * 80
  // / 3 / 4 = 40 pixels.
  return units.BaseX() * 80.0 / 3.0 / 4.0;
}

QWidget* CreateStatic(Control& control, QWidget* parent) {
  auto* label = new ClassicLabel(parent, TabStopOf(parent));
  label->setTextFormat(Qt::PlainText);
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (control.HasStyle(st::kCenter)) horizontal = Qt::AlignHCenter;
  // When both styles are set, right alignment wins over center.
  if (control.HasStyle(st::kRight)) horizontal = Qt::AlignRight;
  label->setAlignment(horizontal | Qt::AlignTop);
  label->setWordWrap(true);
  if (control.HasStyle(st::kSunken) || control.HasStyle(st::kBorder)) {
    // Sunken gives a sunken panel; a border alone gives a plain one.
    label->setFrameStyle(QFrame::Panel | (control.HasStyle(st::kSunken) ? QFrame::Sunken : QFrame::Plain));
    label->setLineWidth(1);
    // A framed label one line high has its text in the middle, clear of the frame; a taller one at the top.
    constexpr int kOneLine = 12;
    if (control.DialogRect().cy <= kOneLine) label->setAlignment(horizontal | Qt::AlignVCenter);
    label->setWordWrap(false);
    label->setIndent(2);
  }
  // Clicks pass through to the widget beneath.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

QWidget* CreateEdit(platform::Edit& edit, QWidget* parent) {
  if (edit.IsMultiline()) {
    auto* widget = new MultiLineEdit(parent);
    // Either horizontal scrolling style turns wrapping off.
    widget->setLineWrapMode(edit.HasStyle(st::kAutoHScroll) || edit.HasStyle(st::kHScroll) ? QPlainTextEdit::NoWrap
                                                                                            : QPlainTextEdit::WidgetWidth);
    widget->setVerticalScrollBarPolicy(edit.HasStyle(st::kVScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    widget->setHorizontalScrollBarPolicy(edit.HasStyle(st::kHScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (!edit.HasStyle(st::kBorder) && !edit.HasStyle(st::kSunken)) widget->setFrameShape(QFrame::NoFrame);
    // A read-only edit changes only at the program's hand, which keeps no undo record (the log would pile one up).
    if (edit.IsReadOnly()) widget->setUndoRedoEnabled(false);
    // Fires for every change of the text; the program's own writes go through SyncMultiLineText,
    // which blocks this signal.
    QObject::connect(widget, &QPlainTextEdit::textChanged, widget, [&edit, widget] {
      std::string text = ToModelLines(widget->toPlainText());
      // Set before UserSetText: if the model reports the change back, the sync finds the texts
      // equal and leaves the widget alone.
      widget->shown = text;
      edit.UserSetText(text);
    });
    return widget;
  }
  auto* widget = new QLineEdit(parent);
  widget->setFrame(edit.HasStyle(st::kBorder) || edit.HasStyle(st::kSunken));
  // Digits only, and the empty text is allowed.
  if (edit.HasStyle(st::kNumber))
    widget->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), widget));
  const bool upper = edit.HasStyle(st::kUpperCase);
  // textEdited fires only for user edits, never for setText.
  QObject::connect(widget, &QLineEdit::textEdited, widget, [&edit, widget, upper](const QString& typed) {
    edit.UserSetText(ToModel(upper ? typed.toUpper() : typed));
    // The model may change what it was given, for example by its limit. If it did, its text
    // replaces the widget's with signals blocked, and the cursor is clamped to the new length: a
    // model that cuts "abcd" to "abc" leaves the cursor at 3.
    const QString shown = FromModel(edit.GetWindowText());
    if (shown != widget->text()) {
      const int cursor = widget->cursorPosition();
      const QSignalBlocker blocker(widget);
      widget->setText(shown);
      widget->setCursorPosition(std::min(cursor, static_cast<int>(shown.size())));
    }
  });
  return widget;
}

QWidget* CreateCombo(platform::ComboBox& combo, QWidget* parent) {
  auto* widget = new ClassicComboBox(parent);
  widget->setEditable(combo.IsEditable());
  // The typed text is never added to the list as an item.
  widget->setInsertPolicy(QComboBox::NoInsert);
  if (combo.IsEditable()) {
    // What is typed stays as typed: no completion from the list, and Enter picks no entry.
    widget->setCompleter(nullptr);
    widget->setDuplicatesEnabled(true);
  }
  widget->onDropDown = [&combo] { combo.UserDropDown(); };
  widget->onCloseUp = [&combo] { combo.UserCloseUp(); };
  // activated fires only for a choice the user makes, not for setCurrentIndex.
  QObject::connect(widget, &QComboBox::activated, widget, [&combo](int index) { combo.UserSelect(index); });
  // Only an editable combo has a line edit.
  if (QLineEdit* field = widget->lineEdit()) {
    QObject::connect(field, &QLineEdit::textEdited, widget,
                     [&combo](const QString& typed) { combo.UserSetEditText(ToModel(typed)); });
  }
  return widget;
}

QWidget* CreateCheck(platform::CheckBox& check, QWidget* parent) {
  auto* widget = new ClassicCheckBox(parent);
  widget->setTristate(check.IsThreeState());
  // The model decides the new state from the click, and the sync that follows shows it, because
  // ClassicCheckBox does not toggle itself.
  widget->onUserClick = [&check, widget] {
    check.UserClick();
    SyncControlWidget(check, widget, ControlChange::Check);
  };
  return widget;
}

QWidget* CreateProgress(QWidget* parent) {
  auto* widget = new QProgressBar(parent);
  // No percent text.
  widget->setTextVisible(false);
  return widget;
}

QWidget* CreateSlider(platform::Slider& slider, QWidget* parent) {
  auto* widget = new ClassicSlider(slider.HasStyle(st::kVertical) ? Qt::Vertical : Qt::Horizontal, parent);
  // Ticks go below unless the top style is set.
  if (slider.HasStyle(st::kAutoTicks))
    widget->setTickPosition(slider.HasStyle(st::kTicksTop) ? QSlider::TicksAbove : QSlider::TicksBelow);
  // actionTriggered comes before Qt applies the action, so sliderPosition is the position being
  // asked for; writing the model's position back makes Qt apply that value instead.
  QObject::connect(widget, &QSlider::actionTriggered, widget, [&slider, widget](int action) {
    slider.UserScroll(ScrollCodeOf(action), widget->sliderPosition());
    widget->setSliderPosition(slider.GetPos());
    // A key, the wheel or a click in the trough ends its tracking at once; a drag ends when released.
    if (!widget->isSliderDown()) slider.UserScroll(ScrollCode::EndScroll, slider.GetPos());
  });
  QObject::connect(widget, &QSlider::sliderReleased, widget, [&slider, widget] {
    // A drag reports its final position, then ends the scroll.
    slider.UserScroll(ScrollCode::ThumbPosition, widget->sliderPosition());
    slider.UserScroll(ScrollCode::EndScroll, slider.GetPos());
  });
  return widget;
}

QWidget* CreateUpDown(platform::UpDown& upDown, QWidget* parent) {
  // The control's default is vertical arrows; a horizontal one would carry a style bit of its own.
  auto* widget = new ClassicUpDown(parent, true);
  widget->onSpin = [&upDown](int delta) { upDown.UserSpin(delta); };
  return widget;
}

QWidget* CreateScrollBar(platform::ScrollBar& bar, QWidget* parent) {
  auto* widget = new ClassicScrollBar(bar.IsVertical() ? Qt::Vertical : Qt::Horizontal, parent);
  // The bar never moves by itself: the window's handler sets the position.
  QObject::connect(widget, &QScrollBar::actionTriggered, widget, [&bar, widget](int action) {
    // The model gets the requested position first, and the widget then shows whatever position the
    // model keeps.
    bar.UserScroll(ScrollCodeOf(action), widget->sliderPosition());
    // While dragged the thumb follows the pointer, as the classic bar's does; it settles on release.
    if (widget->isSliderDown()) return;
    widget->setSliderPosition(bar.GetScrollPos());
    bar.UserScroll(ScrollCode::EndScroll, bar.GetScrollPos());
    // Set again because the model's handler may move the position on EndScroll.
    widget->setSliderPosition(bar.GetScrollPos());
  });
  QObject::connect(widget, &QScrollBar::sliderReleased, widget, [&bar, widget] {
    bar.UserScroll(ScrollCode::ThumbPosition, widget->sliderPosition());
    bar.UserScroll(ScrollCode::EndScroll, bar.GetScrollPos());
    widget->setSliderPosition(bar.GetScrollPos());
  });
  return widget;
}

QWidget* CreateIcon(platform::IconControl& icon, QWidget* parent) {
  auto* label = new QLabel(parent);
  // The icon is drawn at 32 by 32 pixels.
  label->setPixmap(ProgramIcon(icon.Image()).pixmap(32, 32));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// Each cast is chosen by Kind(), so the control must really be of the class that Kind() names.
QWidget* Create(Control& control, QWidget* parent) {
  switch (control.Kind()) {
    case ControlKind::PushButton: return CreateButton(static_cast<platform::PushButton&>(control), parent);
    case ControlKind::StaticText: return CreateStatic(control, parent);
    case ControlKind::GroupBox: return new ClassicGroupBox(parent);
    case ControlKind::Edit: return CreateEdit(static_cast<platform::Edit&>(control), parent);
    case ControlKind::ComboBox: return CreateCombo(static_cast<platform::ComboBox&>(control), parent);
    case ControlKind::CheckBox: return CreateCheck(static_cast<platform::CheckBox&>(control), parent);
    case ControlKind::ProgressBar: return CreateProgress(parent);
    case ControlKind::Slider: return CreateSlider(static_cast<platform::Slider&>(control), parent);
    case ControlKind::UpDown: return CreateUpDown(static_cast<platform::UpDown&>(control), parent);
    case ControlKind::ScrollBar: return CreateScrollBar(static_cast<platform::ScrollBar&>(control), parent);
    case ControlKind::Icon: return CreateIcon(static_cast<platform::IconControl&>(control), parent);
  }
  // A kind the switch does not name gets a static text.
  return CreateStatic(control, parent);
}

// How many characters the text dropped at its front since it was shown, when
// all else it did was to add at its end (the log's way); none for any other change,
// or when the cut would fall inside a line break or a character of the widget's.
std::optional<size_t> DroppedFront(const std::string& shown, const std::string& text) {
  // An empty text on either side means a full reset.
  if (shown.empty() || text.empty()) return std::nullopt;
  // The first 32 bytes of the new text, or all of it if shorter, are searched for in the shown
  // text. Each place where they occur is a possible cut. For example, a 100-byte shown text and a
  // new text that starts with the last 40 of those bytes and adds 20 gives a cut at 60.
  const std::string probe = text.substr(0, std::min<size_t>(32, text.size()));
  for (size_t at = shown.find(probe); at != std::string::npos; at = shown.find(probe, at + 1)) {
    const size_t kept = shown.size() - at;
    // The tail of the shown text from the cut must be a prefix of the new text, and no longer than
    // it.
    if (kept > text.size() || text.compare(0, kept, shown, at, kept) != 0) continue;
    const auto byte = static_cast<unsigned char>(shown[at]);
    // The cut must not start on a UTF-8 continuation byte (10xxxxxx) or between the "\r" and the
    // "\n" of a line break.
    if ((byte & 0xC0) == 0x80 || (at > 0 && shown[at - 1] == '\r' && shown[at] == '\n')) return std::nullopt;
    // An append that starts by completing a line break split at the old end would not map onto the
    // widget's separate characters.
    if (kept < text.size() && shown.back() == '\r' && text[kept] == '\n') return std::nullopt;
    // The first match found is the smallest cut, so the most of the shown text is kept.
    return at;
  }
  return std::nullopt;
}

void SyncMultiLineText(platform::Edit& edit, MultiLineEdit* multi) {
  const std::string& text = edit.GetWindowText();
  if (text == multi->shown) return;
  // The edits below fire no textChanged, so they are not reported as user input.
  const QSignalBlocker blocker(multi);
  if (const auto dropped = DroppedFront(multi->shown, text)) {
    // Only the edges change: the lines in between keep their layout.
    QTextCursor cursor(multi->document());
    if (*dropped > 0) {
      // The model's dropped bytes become a widget position: a dropped "ab\r\n" of 4 bytes becomes
      // "ab\n" of 3 characters.
      cursor.setPosition(static_cast<int>(FromModelLines(multi->shown.substr(0, *dropped)).size()), QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
    }
    cursor.movePosition(QTextCursor::End);
    // The appended part is what follows the kept tail, which is shown.size() - dropped bytes long.
    cursor.insertText(FromModelLines(text.substr(multi->shown.size() - *dropped)));
    multi->setTextCursor(cursor);
  } else {
    // A full reset; a read-only edit, such as a log, moves its cursor to the end.
    multi->setPlainText(FromModelLines(text));
    if (edit.IsReadOnly()) multi->moveCursor(QTextCursor::End);
  }
  multi->shown = text;
  multi->ensureCursorVisible();
}

// The edit's limit, widened to a longer text the program set: the widget would cut it.
int LineLimit(const platform::Edit& edit, const QString& text) {
  // A zero limit becomes 32767, which is QLineEdit's default maximum length.
  if (edit.GetLimitText() == 0) return 32767;
  return std::max(static_cast<int>(edit.GetLimitText()), static_cast<int>(text.size()));
}

// start up to end, -1 meaning the end of the text.
void SelectText(QLineEdit* line, std::pair<int, int> selection) {
  // Out-of-range values are clamped: (2, -1) on "hello" selects from 2 to 5, and an end before the
  // start selects nothing.
  const int length = static_cast<int>(line->text().size());
  const int start = std::clamp(selection.first, 0, length);
  const int end = selection.second < 0 ? length : std::clamp(selection.second, start, length);
  line->setSelection(start, end - start);
}

void SyncEditText(platform::Edit& edit, QWidget* widget) {
  if (auto* multi = dynamic_cast<MultiLineEdit*>(widget)) {
    SyncMultiLineText(edit, multi);
    return;
  }
  auto* line = static_cast<QLineEdit*>(widget);
  const QString text = FromModel(edit.GetWindowText());
  if (line->text() == text) return;
  const QSignalBlocker blocker(line);
  // The limit is set before the text so that setText does not cut the text.
  line->setMaxLength(LineLimit(edit, text));
  line->setText(text);
}

void SyncEdit(platform::Edit& edit, QWidget* widget, ControlChange change) {
  switch (change) {
    case ControlChange::Text: SyncEditText(edit, widget); break;
    case ControlChange::ReadOnly:
      if (auto* multi = dynamic_cast<QPlainTextEdit*>(widget))
        multi->setReadOnly(edit.IsReadOnly());
      else
        static_cast<QLineEdit*>(widget)->setReadOnly(edit.IsReadOnly());
      break;
    case ControlChange::Limit:
      // Only a single-line edit takes the limit.
      if (auto* line = dynamic_cast<QLineEdit*>(widget)) line->setMaxLength(LineLimit(edit, FromModel(edit.GetWindowText())));
      break;
    case ControlChange::TextSelection:
      if (auto* line = dynamic_cast<QLineEdit*>(widget)) SelectText(line, edit.GetSel());
      break;
    default: break;
  }
}

// Setting a field's text drops its selection, even when the text stays the same.
void SetEditTextKeepingSelection(QComboBox* widget, const std::string& text) {
  const QString shown = FromModel(text);
  // Skipping an equal text keeps the field's selection.
  if (widget->lineEdit() != nullptr && widget->lineEdit()->text() == shown) return;
  widget->setEditText(shown);
}

void SyncCombo(platform::ComboBox& combo, ClassicComboBox* widget, ControlChange change) {
  // Model-driven changes emit no signals from the combo. Its line edit is not blocked, but setText
  // does not emit textEdited.
  const QSignalBlocker blocker(widget);
  switch (change) {
    case ControlChange::Items: {
      QStringList items;
      for (const std::string& item : combo.Items()) items << FromModel(item);
      // Clearing and refilling loses the current index and the edit text, so both are restored
      // from the model; an index of -1 selects nothing.
      widget->clear();
      widget->addItems(items);
      widget->setCurrentIndex(combo.GetCurSel());
      if (combo.IsEditable()) widget->setEditText(FromModel(combo.GetWindowText()));
      break;
    }
    case ControlChange::Selection:
      widget->setCurrentIndex(combo.GetCurSel());
      // Qt empties the edit field with the selection; the model keeps its text.
      if (combo.IsEditable()) SetEditTextKeepingSelection(widget, combo.GetWindowText());
      break;
    case ControlChange::Text:
      if (combo.IsEditable())
        SetEditTextKeepingSelection(widget, combo.GetWindowText());
      else
        widget->setCurrentIndex(combo.GetCurSel());
      break;
    case ControlChange::Limit:
      if (QLineEdit* field = widget->lineEdit())
        field->setMaxLength(combo.GetLimitText() == 0 ? 32767 : static_cast<int>(combo.GetLimitText()));
      break;
    case ControlChange::TextSelection:
      if (QLineEdit* field = widget->lineEdit()) SelectText(field, combo.GetEditSel());
      break;
    default: break;
  }
}

Qt::CheckState CheckStateOf(int check) {
  switch (check) {
    case platform::CheckBox::kChecked: return Qt::Checked;
    case platform::CheckBox::kIndeterminate: return Qt::PartiallyChecked;
    // Any other value shows as unchecked.
    default: return Qt::Unchecked;
  }
}

void SyncText(Control& control, QWidget* widget) {
  const QString text = FromModel(control.GetWindowText());
  switch (control.Kind()) {
    case ControlKind::PushButton: static_cast<QPushButton*>(widget)->setText(text); break;
    case ControlKind::CheckBox: static_cast<QCheckBox*>(widget)->setText(text); break;
    case ControlKind::StaticText: static_cast<QLabel*>(widget)->setText(text); break;
    case ControlKind::GroupBox: static_cast<ClassicGroupBox*>(widget)->SetTitle(text); break;
    // Other kinds show no text here.
    default: break;
  }
}

}  // namespace

platform::Control* ControlOfWidget(const QWidget* widget) {
  // Walks up from the widget through its parents, so a child such as a combo's line edit finds the
  // combo's control; the walk stops at the window and returns null if nothing is found.
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const QVariant value = w->property(kControlProperty);
    if (value.isValid()) return static_cast<Control*>(value.value<void*>());
    if (w->isWindow()) break;
  }
  return nullptr;
}

QWidget* CreateControlWidget(Control& control, QWidget* parent) {
  QWidget* widget = Create(control, parent);
  widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(&control)));
  // A control without the tab-stop style takes no keyboard focus, except that a button still takes
  // focus on a click; edits and combos keep Qt's default.
  if (!control.HasStyle(st::kTabStop) && control.Kind() != ControlKind::Edit && control.Kind() != ControlKind::ComboBox)
    widget->setFocusPolicy(control.Kind() == ControlKind::PushButton ? Qt::ClickFocus : Qt::NoFocus);
  return widget;
}

void SyncControlWidget(Control& control, QWidget* widget, ControlChange change) {
  switch (change) {
    // These apply to every kind alike; geometry is not handled here.
    case ControlChange::Enabled: widget->setEnabled(control.IsEnabled()); return;
    case ControlChange::Visible: widget->setVisible(control.IsVisible()); return;
    case ControlChange::Geometry: return;
    default: break;
  }
  switch (control.Kind()) {
    case ControlKind::Edit: SyncEdit(static_cast<platform::Edit&>(control), widget, change); return;
    case ControlKind::ComboBox:
      SyncCombo(static_cast<platform::ComboBox&>(control), static_cast<ClassicComboBox*>(widget), change);
      return;
    case ControlKind::CheckBox:
      if (change == ControlChange::Check) {
        auto* box = static_cast<QCheckBox*>(widget);
        const QSignalBlocker blocker(box);
        // Blocked so the model's state does not come back as a click.
        box->setCheckState(CheckStateOf(static_cast<platform::CheckBox&>(control).GetCheck()));
        return;
      }
      break;
    case ControlKind::ProgressBar: {
      auto& bar = static_cast<platform::ProgressBar&>(control);
      auto* widgetBar = static_cast<QProgressBar*>(widget);
      // An empty range would show Qt's busy animation: the bar stays still and empty instead.
      if (change == ControlChange::Range)
        widgetBar->setRange(std::min(bar.GetLow(), bar.GetHigh()),
                            std::max<int>(std::max(bar.GetLow(), bar.GetHigh()), std::min(bar.GetLow(), bar.GetHigh()) + 1));
      if (change == ControlChange::Range || change == ControlChange::Position) widgetBar->setValue(bar.GetPos());
      return;
    }
    case ControlKind::Slider: {
      auto& slider = static_cast<platform::Slider&>(control);
      auto* widgetSlider = static_cast<QSlider*>(widget);
      const QSignalBlocker blocker(widgetSlider);
      if (change == ControlChange::Range) {
        // The maximum never goes below the minimum.
        widgetSlider->setRange(slider.GetRangeMin(), std::max(slider.GetRangeMin(), slider.GetRangeMax()));
        // The classic page: a fifth of the range.
        widgetSlider->setPageStep(std::max(1, (widgetSlider->maximum() - widgetSlider->minimum()) / 5));
      }
      if (change == ControlChange::Ticks) widgetSlider->setTickInterval(slider.GetTicFreq());
      // The position is written for every change, so a new range or tick setting cannot leave the
      // model's position behind.
      widgetSlider->setValue(slider.GetPos());
      return;
    }
    case ControlKind::ScrollBar: {
      auto& bar = static_cast<platform::ScrollBar&>(control);
      auto* widgetBar = static_cast<QScrollBar*>(widget);
      const QSignalBlocker blocker(widgetBar);
      if (change == ControlChange::Range)
        widgetBar->setRange(bar.GetScrollMin(), std::max(bar.GetScrollMin(), bar.GetScrollMax()));
      // The page step is at least 1.
      if (change == ControlChange::PageSize) widgetBar->setPageStep(std::max(1, bar.GetPageSize()));
      widgetBar->setValue(bar.GetScrollPos());
      return;
    }
    default: break;
  }
  // Reached for buttons, static texts, group boxes, and check boxes for any change but Check.
  if (change == ControlChange::Text) SyncText(control, widget);
}

void SyncControlWidgetFully(Control& control, QWidget* widget) {
  using C = ControlChange;
  // Items, ranges and limits go first, so the text, selection and position that follow are set
  // within them rather than cut or clamped by the old ones.
  for (C change : {C::Items, C::Range, C::PageSize, C::Ticks, C::Limit, C::ReadOnly, C::Text, C::Selection, C::Check,
                   C::Position})
    SyncControlWidget(control, widget, change);
  widget->setEnabled(control.IsEnabled());
  widget->setVisible(control.IsVisible());
}

void DetachControlWidget(QWidget* widget) {
  // ControlOfWidget then no longer finds the control.
  widget->setProperty(kControlProperty, QVariant());
  // Disconnects every signal the widget sends, including the lambdas that hold the control.
  QObject::disconnect(widget, nullptr, nullptr, nullptr);
  if (auto* combo = dynamic_cast<ClassicComboBox*>(widget)) {
    combo->onDropDown = nullptr;
    combo->onCloseUp = nullptr;
    // The line edit's connections have the combo as receiver, so the line edit itself keeps any
    // others.
    if (QLineEdit* field = combo->lineEdit()) QObject::disconnect(field, nullptr, combo, nullptr);
  } else if (auto* check = dynamic_cast<ClassicCheckBox*>(widget)) {
    check->onUserClick = nullptr;
  } else if (auto* upDown = dynamic_cast<ClassicUpDown*>(widget)) {
    // The arrow buttons stay connected, but with onSpin empty their clicks do nothing.
    upDown->onSpin = nullptr;
  }
}

}  // namespace gui
