/*
 * Draws the toolbar pictures in code and builds the program icon from resource pictures.
 * ToolbarIcon makes a transparent 16 by 15 pixmap and opens one painter on it. It passes the
 * painter to the routine chosen by command id, and an id without a routine gets a plain outlined
 * square. ProgramIcon ignores its argument.
 */
#include "gui/images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "res/resource_ids.h"

namespace gui {

namespace {

// Every drawing routine below uses coordinates inside this 16 by 15 pixmap.
constexpr int kWidth = 16;
constexpr int kHeight = 15;

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kFolder(230, 190, 70);
const QColor kBlue(40, 80, 170);
const QColor kGrey(150, 150, 150);

void DrawOpen(QPainter& p) {
  p.setPen(kInk);
  // The back is drawn in the darkened folder colour, so the front flap drawn later in the plain
  // colour stands out against it.
  p.setBrush(kFolder.darker(115));
  p.drawRect(1, 3, 11, 9);
  p.drawRect(1, 2, 5, 1);
  p.setBrush(kFolder);
  QPolygon front;
  // The slanted front runs from (1,12) up to (4,6), across to (15,6) and down to (12,12). It is
  // drawn last, so it covers the lower part of the back.
  front << QPoint(1, 12) << QPoint(4, 6) << QPoint(15, 6) << QPoint(12, 12);
  p.drawPolygon(front);
}

void DrawSave(QPainter& p) {
  p.setPen(kInk);
  p.setBrush(kBlue);
  p.drawRect(1, 1, 13, 13);
  p.setBrush(kPaper);
  p.drawRect(4, 1, 7, 5);
  p.setBrush(kGrey);
  p.drawRect(4, 9, 7, 5);
  p.fillRect(9, 2, 1, 3, kInk);
}

void DrawCut(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.drawLine(5, 1, 9, 9);
  p.drawLine(10, 1, 6, 9);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kBlue, 1.5));
  p.drawEllipse(QPointF(4.5, 11.5), 2.5, 2.5);
  p.drawEllipse(QPointF(10.5, 11.5), 2.5, 2.5);
}

// Puts a sheet with its top-left corner at (x, y) and three ruled lines. At (1,1) the lines run
// from x 3 to x 7 at y 4, 6 and 8.
void DrawPage(QPainter& p, int x, int y) {
  p.setPen(kInk);
  p.setBrush(kPaper);
  p.drawRect(x, y, 8, 10);
  for (int line = 0; line < 3; ++line) p.drawLine(x + 2, y + 3 + 2 * line, x + 6, y + 3 + 2 * line);
}

void DrawCopy(QPainter& p) {
  // The second sheet is offset by (5,3) and drawn after the first, so it lies over the first
  // sheet's lower right.
  DrawPage(p, 1, 1);
  DrawPage(p, 6, 4);
}

void DrawPaste(QPainter& p) {
  p.setPen(kInk);
  p.setBrush(kFolder.darker(130));
  p.drawRect(1, 2, 10, 12);
  p.setBrush(kGrey);
  p.drawRect(4, 1, 4, 2);
  DrawPage(p, 7, 4);
}

void DrawPrint(QPainter& p) {
  p.setPen(kInk);
  p.setBrush(kPaper);
  p.drawRect(4, 1, 8, 5);
  p.setBrush(kGrey);
  p.drawRect(1, 6, 14, 5);
  p.setBrush(kPaper);
  p.drawRect(4, 9, 8, 5);
  p.fillRect(12, 7, 2, 1, QColor(60, 170, 60));
}

void DrawAbout(QPainter& p) {
  p.setPen(kInk);
  p.setBrush(QColor(255, 250, 200));
  p.drawEllipse(1, 0, 13, 13);
  QFont font;
  font.setPixelSize(11);
  font.setBold(true);
  p.setFont(font);
  p.setPen(kBlue);
  p.drawText(QRect(1, 0, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
}

// A new pixmap's contents are undefined, so it is filled transparent. Any pixel a routine leaves
// untouched then shows what lies behind the icon.
QPixmap Blank() {
  QPixmap pixmap(kWidth, kHeight);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

}  // namespace

QIcon ToolbarIcon(int command) {
  QPixmap pixmap = Blank();
  QPainter painter(&pixmap);
  switch (command) {
    case res::ID_FILE_OPEN: DrawOpen(painter); break;
    case res::ID_FILE_SAVE: DrawSave(painter); break;
    case res::ID_EDIT_CUT: DrawCut(painter); break;
    case res::ID_EDIT_COPY: DrawCopy(painter); break;
    case res::ID_EDIT_PASTE: DrawPaste(painter); break;
    case res::ID_FILE_PRINT: DrawPrint(painter); break;
    case res::ID_APP_ABOUT: DrawAbout(painter); break;
    default:
      painter.setPen(kInk);
      painter.drawRect(2, 2, 11, 10);
      break;
  }
  // The painting is finished before the pixmap goes into the icon.
  painter.end();
  return QIcon(pixmap);
}

// A device with a row of ports and a chip: the program icon.
QIcon ProgramIcon(int) {
  // The same pictures as the desktop's icon, one per size, so none is scaled.
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/talvexupdate-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace gui
