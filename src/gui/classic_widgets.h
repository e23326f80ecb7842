#pragma once
// Widgets that behave like the classic controls where Qt's differ: the group
// box draws its frame line through the middle of its title, the combo box
// reports opening and closing its list, the check box lets its model decide
// the next state, the up-down control is a pair of arrows only, the slider and
// the scroll bar take keys and the wheel as the classic ones do, and a static
// text expands tabs.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QString>
#include <QWidget>
#include <functional>

class QToolButton;

namespace gui {

class ClassicGroupBox : public QWidget {
 public:
  explicit ClassicGroupBox(QWidget* parent);
  void SetTitle(const QString& title);
  const QString& Title() const { return m_title; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_title;
};

class ClassicComboBox : public QComboBox {
 public:
  explicit ClassicComboBox(QWidget* parent);
  // Before the list shows, and after it closed (once the choice has been reported).
  std::function<void()> onDropDown;
  std::function<void()> onCloseUp;

  void showPopup() override;
  void hidePopup() override;

 private:
  bool m_bShown = false;
};

class ClassicCheckBox : public QCheckBox {
 public:
  explicit ClassicCheckBox(QWidget* parent);
  // A click: the model takes it and decides the state the box then shows.
  std::function<void()> onUserClick;

 protected:
  void nextCheckState() override;
};

// The classic keys: Left and Up a line towards the low end, Right and Down
// towards the high end, Page Up and Page Down a page, Home and End the ends;
// each wheel notch a line. Qt's own mapping sends Page Down towards the low end.
class ClassicSlider : public QSlider {
 public:
  using QSlider::QSlider;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
};

class ClassicScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
};

// Tabs stop every 8 average characters of the classic 8-point font (80/3
// dialog units); the text sits at the top, or in the middle of a framed label
// one line high.
class ClassicLabel : public QLabel {
 public:
  ClassicLabel(QWidget* parent, qreal tabStop);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal m_tabStop;
};

class ClassicUpDown : public QWidget {
 public:
  ClassicUpDown(QWidget* parent, bool vertical);
  // +1 for the up (or right) arrow, -1 for the other.
  std::function<void(int delta)> onSpin;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* m_up;
  QToolButton* m_down;
  bool m_bVertical;
};

}  // namespace gui
