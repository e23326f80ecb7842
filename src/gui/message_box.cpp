/*
 * Turns a platform message-box request into a QMessageBox: the title, plain text, icon and either
 * one or two standard buttons. After the box has run, it maps the clicked standard button back to
 * a platform answer. Call SetUpMessageBox before exec and AnswerOf afterwards, with the request's
 * Buttons value, which also decides the answer when no button was clicked.
 */
#include "gui/message_box.h"

#include <QAbstractButton>
#include <QIcon>

namespace gui {

namespace {

// Default and Warning both give the warning icon. The return after the switch covers a value
// outside the listed cases.
QMessageBox::Icon IconOf(platform::Icon icon) {
  switch (icon) {
    case platform::Icon::Information: return QMessageBox::Information;
    case platform::Icon::Question: return QMessageBox::Question;
    case platform::Icon::Stop: return QMessageBox::Critical;
    case platform::Icon::Default:
    case platform::Icon::Warning: return QMessageBox::Warning;
  }
  return QMessageBox::Warning;
}

struct ButtonPair {
  QMessageBox::StandardButton first;
  QMessageBox::StandardButton second;  // NoButton for a box with one button
};

// OkCancel gives Ok and Cancel, and YesNo gives Yes and No. Ok or any other value gives Ok alone,
// with NoButton marking the empty second place.
ButtonPair ButtonsOf(platform::Buttons buttons) {
  switch (buttons) {
    case platform::Buttons::OkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case platform::Buttons::YesNo: return {QMessageBox::Yes, QMessageBox::No};
    case platform::Buttons::Ok: break;
  }
  return {QMessageBox::Ok, QMessageBox::NoButton};
}

// Words only, as on the classic box.
void PlainButtons(QMessageBox& box) {
  for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
}

}  // namespace

void SetUpMessageBox(QMessageBox& box, const platform::MessageBoxRequest& request) {
  box.setWindowTitle(QString::fromStdString(request.caption));
  // Plain text, so any markup characters in the request show as typed.
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(request.text));
  box.setIcon(IconOf(request.icon));
  const ButtonPair pair = ButtonsOf(request.buttons);
  // A box with one button uses that button as both default and escape, so Enter, Escape and the
  // close box all answer it.
  if (pair.second == QMessageBox::NoButton) {
    box.setStandardButtons(pair.first);
    PlainButtons(box);
    box.setDefaultButton(pair.first);
    box.setEscapeButton(pair.first);
    return;
  }
  box.setStandardButtons(pair.first | pair.second);
  PlainButtons(box);
  // The second button is the default only when the request asks for it: for YesNo with Second,
  // Enter answers No.
  box.setDefaultButton(request.defaultButton == platform::DefaultButton::Second ? pair.second : pair.first);
  // Escape and the close box take the answer that changes nothing.
  box.setEscapeButton(pair.second);
}

platform::Answer AnswerOf(const QMessageBox& box, platform::Buttons buttons) {
  QAbstractButton* clicked = box.clickedButton();
  // With no clicked button the result is NoButton, which falls through to the dismissed answer.
  const auto standard = clicked != nullptr ? box.standardButton(clicked) : QMessageBox::NoButton;
  switch (standard) {
    case QMessageBox::Ok: return platform::Answer::Ok;
    case QMessageBox::Cancel: return platform::Answer::Cancel;
    case QMessageBox::Yes: return platform::Answer::Yes;
    case QMessageBox::No: return platform::Answer::No;
    default: break;
  }
  // The box could not show, or closed without a button.
  return platform::DismissedAnswer(buttons);
}

}  // namespace gui
