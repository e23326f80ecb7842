/*
 * Draws the toolbar's button images with GDI and loads the program's icon. ToolbarImages counts
 * the non-zero commands and paints them side by side on one screen-compatible bitmap that is first
 * filled with the mask colour. It then gives that strip to an image list, which cuts it into
 * width-wide images and treats the mask colour as transparent. Draw renders each image through a
 * Painter whose horizontal offset is the image's slot, so the drawing code uses coordinates local
 * to one button.
 */
#include "win32/images.h"

#include "res/resource_ids.h"

namespace win32 {

namespace {

constexpr COLORREF kInk = RGB(40, 40, 40);
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kFolder = RGB(230, 190, 70);
constexpr COLORREF kFolderDark = RGB(200, 165, 60);
constexpr COLORREF kFolderDarker = RGB(177, 146, 54);
constexpr COLORREF kBlue = RGB(40, 80, 170);
constexpr COLORREF kGrey = RGB(150, 150, 150);
constexpr COLORREF kGreen = RGB(60, 170, 60);
constexpr COLORREF kPale = RGB(255, 250, 200);
// Never drawn: the mask's colour.
constexpr COLORREF kClear = RGB(255, 0, 255);

// Draws in one image's slot of the strip. Every x passed in is shifted by m_x, while y is used as
// given because all images share one row. Each call creates its own pen, brush or font and deletes
// it before returning.
class Painter {
 public:
  Painter(HDC dc, int x) : m_dc(dc), m_x(x) {}
  // Outlined like Qt's drawRect: w x h inside, the pen one pixel further.
  void Box(int x, int y, int w, int h, COLORREF fill) {
    // The outline is an ink rectangle with the fill painted over it one pixel in. For example,
    // Box(1, 3, 11, 9) covers x 1..12 and y 3..12, and its fill covers x 2..11 and y 4..11.
    Fill(x, y, w + 1, h + 1, kInk);
    Fill(x + 1, y + 1, w - 1, h - 1, fill);
  }
  void Fill(int x, int y, int w, int h, COLORREF colour) {
    // FillRect leaves out the right and bottom edges, so w and h are exact pixel counts.
    const RECT rect{m_x + x, y, m_x + x + w, y + h};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(m_dc, &rect, brush);
    DeleteObject(brush);
  }
  void Line(int x1, int y1, int x2, int y2, COLORREF colour, int width = 1) {
    HPEN pen = CreatePen(PS_SOLID, width, colour);
    HGDIOBJ old = SelectObject(m_dc, pen);
    MoveToEx(m_dc, m_x + x1, y1, nullptr);
    LineTo(m_dc, m_x + x2, y2);
    // LineTo stops short of its end point; this extra pixel makes both ends drawn.
    SetPixel(m_dc, m_x + x2, y2, colour);
    SelectObject(m_dc, old);
    DeleteObject(pen);
  }
  void Polygon(const POINT* points, int count, COLORREF fill) {
    POINT moved[8];
    for (int i = 0; i < count && i < 8; ++i) moved[i] = {m_x + points[i].x, points[i].y};
    HPEN pen = CreatePen(PS_SOLID, 1, kInk);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(m_dc, pen);
    HGDIOBJ oldBrush = SelectObject(m_dc, brush);
    ::Polygon(m_dc, moved, count);
    // The previous pen and brush are selected back before the new ones are deleted, because an
    // object still selected into a DC must not be deleted.
    SelectObject(m_dc, oldPen);
    SelectObject(m_dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
  }
  void Ellipse(int left, int top, int right, int bottom, COLORREF outline, COLORREF fill, bool filled) {
    HPEN pen = CreatePen(PS_SOLID, 1, outline);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(m_dc, pen);
    // When filled is false, the stock null brush is selected, so only the outline is drawn.
    HGDIOBJ oldBrush = SelectObject(m_dc, filled ? brush : GetStockObject(NULL_BRUSH));
    ::Ellipse(m_dc, m_x + left, top, m_x + right, bottom);
    SelectObject(m_dc, oldPen);
    SelectObject(m_dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
  }
  void Text(const wchar_t* text, COLORREF colour) {
    // A negative height asks for a character height of 11 pixels. Without antialiasing, no edge
    // pixel is blended with the mask colour and then left uncut as a fringe.
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Tahoma");
    HGDIOBJ old = SelectObject(m_dc, font);
    SetBkMode(m_dc, TRANSPARENT);
    SetTextColor(m_dc, colour);
    // The text is centred in a fixed 14 x 14 box at the slot's top, one pixel in from its left.
    RECT rect{m_x + 1, 0, m_x + 15, 14};
    DrawTextW(m_dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(m_dc, old);
    DeleteObject(font);
  }

 private:
  HDC m_dc;
  int m_x;
};

// A small page: an 8 x 10 paper box with three ink lines two pixels apart, at y+3, y+5 and y+7.
void DrawPage(Painter& p, int x, int y) {
  p.Box(x, y, 8, 10, kPaper);
  for (int line = 0; line < 3; ++line) p.Line(x + 2, y + 3 + 2 * line, x + 6, y + 3 + 2 * line, kInk);
}

void Draw(Painter& p, int command) {
  switch (command) {
    case res::ID_FILE_OPEN: {
      p.Box(1, 3, 11, 9, kFolderDark);
      p.Box(1, 2, 5, 1, kFolderDark);
      // The folder's slanted front is drawn over its back box.
      const POINT front[] = {{1, 12}, {4, 6}, {15, 6}, {12, 12}};
      p.Polygon(front, 4, kFolder);
      break;
    }
    case res::ID_FILE_SAVE:
      p.Box(1, 1, 13, 13, kBlue);
      p.Box(4, 1, 7, 5, kPaper);
      p.Box(4, 9, 7, 5, kGrey);
      p.Fill(9, 2, 1, 3, kInk);
      break;
    case res::ID_EDIT_CUT:
      p.Line(5, 1, 9, 9, kInk);
      p.Line(10, 1, 6, 9, kInk);
      // Two unfilled rings lie below where the blades cross.
      p.Ellipse(2, 9, 8, 15, kBlue, kBlue, false);
      p.Ellipse(8, 9, 14, 15, kBlue, kBlue, false);
      break;
    case res::ID_EDIT_COPY:
      DrawPage(p, 1, 1);
      DrawPage(p, 6, 4);
      break;
    case res::ID_EDIT_PASTE:
      p.Box(1, 2, 10, 12, kFolderDarker);
      p.Box(4, 1, 4, 2, kGrey);
      DrawPage(p, 7, 4);
      break;
    case res::ID_FILE_PRINT:
      p.Box(4, 1, 8, 5, kPaper);
      p.Box(1, 6, 14, 5, kGrey);
      p.Box(4, 9, 8, 5, kPaper);
      p.Fill(12, 7, 2, 1, kGreen);
      break;
    case res::ID_APP_ABOUT:
      p.Ellipse(1, 0, 15, 14, kInk, kPale, true);
      p.Text(L"?", kBlue);
      break;
    // An unknown command still takes a slot: an ink outline whose inside is the mask colour, so it
    // shows transparent.
    default: p.Box(2, 2, 11, 10, kClear); break;
  }
}

}  // namespace

// Loads from this executable's module at size x size pixels; if that fails, the system's
// application icon is returned instead.
HICON ProgramIcon(int size) {
  auto* icon = static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(res::IDR_MAINFRAME), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  return icon != nullptr ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

HIMAGELIST ToolbarImages(std::span<const int> commands, int width, int height) {
  int count = 0;
  // Zeros are separators and get no image. For example, {open, 0, save} gives count 2 and a strip
  // 2 * width wide.
  for (const int command : commands) count += command != 0 ? 1 : 0;
  HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, count, 0);
  if (count == 0) return list;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made compatible with the screen DC; a bitmap made from the fresh memory DC would
  // be monochrome.
  HBITMAP strip = CreateCompatibleBitmap(screen, width * count, height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, strip);
  // The whole strip starts in the mask colour, so every pixel a drawing leaves untouched becomes
  // transparent.
  Painter(dc, 0).Fill(0, 0, width * count, height, kClear);
  int index = 0;
  for (const int command : commands) {
    if (command == 0) continue;
    // index advances only for drawn commands, so images stay packed with no gaps for separators.
    Painter painter(dc, width * index++);
    Draw(painter, command);
  }
  // The strip is taken out of the memory DC, and that DC is freed, before the image list reads the
  // bitmap.
  SelectObject(dc, old);
  DeleteDC(dc);
  // The list copies the images and builds their mask from kClear, so the strip can be deleted
  // right after.
  ImageList_AddMasked(list, strip, kClear);
  DeleteObject(strip);
  return list;
}

}  // namespace win32
