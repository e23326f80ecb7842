/*
 * Turns a platform::Window's template and its controls into an extended dialog template (a
 * DLGTEMPLATEEX header, then one DLGITEMTEMPLATEEX per control), held as 16-bit words.
 * BuildDialogTemplate writes the header from the window's template. For each control, it asks
 * ClassOf for the system class and styles, which CommonStyle and the kind's own flags make up, and
 * asks ChildIdOf for its child id. TemplateWriter keeps the word order and alignment the format
 * needs, and every control text is left empty in the template.
 */
#include "win32/dialog_template.h"

#include "win32/system.h"

#include <string_view>

#include "win32/text.h"

namespace win32 {

namespace st = platform::style;
namespace ws = platform::wstyle;
using platform::Control;
using platform::ControlKind;

namespace {

// A decoration's id is this base plus the control's index in the window's list, so the control at
// index 5 gets kFirstDecorationId + 5.
constexpr int kFirstDecorationId = 0xE000;

// Appends 16-bit words. A double word goes low half first, and a string becomes UTF-16 followed by
// a terminating zero word.
class TemplateWriter {
 public:
  std::vector<uint16_t>& Words() { return m_words; }
  void Word(uint16_t value) { m_words.push_back(value); }
  void DoubleWord(uint32_t value) {
    Word(static_cast<uint16_t>(value & 0xFFFF));
    Word(static_cast<uint16_t>(value >> 16));
  }
  // Casting through int16_t keeps a negative coordinate's two's-complement bits, so -1 is written
  // as 0xFFFF.
  void Short(int value) { Word(static_cast<uint16_t>(static_cast<int16_t>(value))); }
  void String(std::string_view utf8) {
    for (wchar_t c : Wide(utf8)) Word(static_cast<uint16_t>(c));
    Word(0);
  }
  // Each item of an extended template must start on a four-byte boundary. With two-byte words that
  // means an even count, so 27 words get one zero pad to make 28.
  void AlignToDoubleWord() {
    if (m_words.size() % 2 != 0) Word(0);
  }

 private:
  std::vector<uint16_t> m_words;
};

// The templates name the classic dialog font; the shell's dialog font takes its
// place (Tahoma), which Windows users see in every dialog of the system.
const char* TypefaceOf(const char* fontName, bool* shellFont) {
  // A null font name counts as empty, and so as the shell font.
  const std::string_view name = fontName != nullptr ? fontName : "";
  *shellFont = name.empty() || name == "MS Sans Serif" || name == "MS Shell Dlg";
  return *shellFont ? "MS Shell Dlg" : fontName;
}

// The window styles every control shares: always WS_CHILD, visible unless marked hidden, plus the
// disabled, tab-stop, group and border flags the model sets.
uint32_t CommonStyle(const Control& control) {
  uint32_t style = WS_CHILD;
  if (!control.HasStyle(st::kHidden)) style |= WS_VISIBLE;
  if (control.HasStyle(st::kDisabled)) style |= WS_DISABLED;
  if (control.HasStyle(st::kTabStop)) style |= WS_TABSTOP;
  if (control.HasStyle(st::kGroup)) style |= WS_GROUP;
  if (control.HasStyle(st::kBorder)) style |= WS_BORDER;
  return style;
}

struct ItemClass {
  const wchar_t* name;
  uint32_t style;
  uint32_t exStyle;
};

// Picks the system window class and style bits for a control's kind. The sunken flag becomes
// WS_EX_CLIENTEDGE only for the kinds that pass `sunken` on.
ItemClass ClassOf(const Control& control) {
  const uint32_t common = CommonStyle(control);
  const uint32_t sunken = control.HasStyle(st::kSunken) ? WS_EX_CLIENTEDGE : 0;
  switch (control.Kind()) {
    case ControlKind::PushButton:
      return {L"BUTTON", common | (control.HasStyle(st::kDefaultButton) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0};
    // A group box is only a frame, so it never takes a tab stop, even when the model asks for one.
    case ControlKind::GroupBox: return {L"BUTTON", (common & ~WS_TABSTOP) | BS_GROUPBOX, 0};
    case ControlKind::CheckBox:
      // The model decides the next state: the box never flips itself.
      return {L"BUTTON", common | (control.HasStyle(st::kThreeState) ? BS_3STATE : BS_CHECKBOX), 0};
    case ControlKind::StaticText: {
      // SS_NOPREFIX shows an ampersand as itself rather than as a mnemonic underline.
      uint32_t style = common | SS_NOPREFIX;
      if (control.HasStyle(st::kCenter)) style |= SS_CENTER;
      else if (control.HasStyle(st::kRight)) style |= SS_RIGHT;
      else style |= SS_LEFT;
      // A framed label one line high has its text in the middle of its frame.
      constexpr int kOneLine = 12;
      const bool framed = control.HasStyle(st::kSunken) || control.HasStyle(st::kBorder);
      // With cy in dialog units, a framed label 12 high is centred vertically, while one 14 high
      // is drawn from its top.
      if (framed && control.DialogRect().cy <= kOneLine) style |= SS_CENTERIMAGE;
      return {L"STATIC", style, control.HasStyle(st::kSunken) ? static_cast<uint32_t>(WS_EX_STATICEDGE) : 0u};
    }
    case ControlKind::Icon: return {L"STATIC", common | SS_ICON | SS_REALSIZEIMAGE, 0};
    case ControlKind::Edit: {
      uint32_t style = common;
      if (control.HasStyle(st::kMultiline)) style |= ES_MULTILINE;
      if (control.HasStyle(st::kReadOnly)) style |= ES_READONLY;
      if (control.HasStyle(st::kWantReturn)) style |= ES_WANTRETURN;
      if (control.HasStyle(st::kAutoHScroll)) style |= ES_AUTOHSCROLL;
      if (control.HasStyle(st::kAutoVScroll)) style |= ES_AUTOVSCROLL;
      if (control.HasStyle(st::kNumber)) style |= ES_NUMBER;
      if (control.HasStyle(st::kUpperCase)) style |= ES_UPPERCASE;
      if (control.HasStyle(st::kVScroll)) style |= WS_VSCROLL;
      if (control.HasStyle(st::kHScroll)) style |= WS_HSCROLL;
      // The bordered edit of a dialog has the sunken edge.
      if ((style & WS_BORDER) != 0) return {L"EDIT", style & ~WS_BORDER, WS_EX_CLIENTEDGE};
      return {L"EDIT", style, sunken};
    }
    case ControlKind::ComboBox: {
      // Unsorted: the model keeps the order of its entries, sorted or not, and the list shows that order.
      uint32_t style = common | WS_VSCROLL | CBS_AUTOHSCROLL;
      // kDropDown gives an editable field; otherwise the user can only pick a listed entry.
      style |= control.HasStyle(st::kDropDown) ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
      return {L"COMBOBOX", style, 0};
    }
    case ControlKind::ProgressBar: return {PROGRESS_CLASSW, common, sunken};
    case ControlKind::Slider: {
      uint32_t style = common | (control.HasStyle(st::kVertical) ? TBS_VERT : TBS_HORZ);
      style |= control.HasStyle(st::kAutoTicks) ? TBS_AUTOTICKS : TBS_NOTICKS;
      if (control.HasStyle(st::kTicksTop)) style |= TBS_TOP;
      return {TRACKBAR_CLASSW, style, 0};
    }
    case ControlKind::UpDown: {
      // The model writes its buddy's text, so the control never does.
      uint32_t style = common | UDS_NOTHOUSANDS;
      if (control.HasStyle(st::kAlignRight)) style |= UDS_ALIGNRIGHT;
      if (control.HasStyle(st::kArrowKeys)) style |= UDS_ARROWKEYS;
      if (control.HasStyle(st::kAutoBuddy)) style |= UDS_AUTOBUDDY;
      return {UPDOWN_CLASSW, style, 0};
    }
    case ControlKind::ScrollBar:
      return {L"SCROLLBAR", common | (control.HasStyle(st::kVertical) ? SBS_VERT : SBS_HORZ), 0};
  }
  // Reached only for a kind that none of the cases names: a plain static window with the common
  // styles.
  return {L"STATIC", common, 0};
}

uint32_t WindowStyleOf(const platform::DialogTemplate& source, bool child) {
  // A form inside a frame. DS_CONTROL makes the dialog manager treat it as a child whose controls
  // join the parent's tab navigation.
  if (child) return WS_CHILD | WS_VISIBLE | DS_CONTROL;
  // Centred on its owner, as the system places its own dialogs.
  uint32_t style = WS_POPUP | WS_CLIPSIBLINGS | DS_CENTER;
  if ((source.style & ws::kCaption) != 0) style |= WS_CAPTION;
  if ((source.style & ws::kSysMenu) != 0) style |= WS_SYSMENU;
  if ((source.style & ws::kSizingBorder) != 0) style |= WS_THICKFRAME;
  if ((source.style & ws::kModalFrame) != 0) style |= DS_MODALFRAME;
  if ((source.style & ws::kMinimizeBox) != 0) style |= WS_MINIMIZEBOX;
  if ((source.style & ws::kMaximizeBox) != 0) style |= WS_MAXIMIZEBOX;
  return style;
}

}  // namespace

// Looks the control up by address in the window's list; a control that is not in the list gets
// 0xFFFF.
int ChildIdOf(const platform::Window& window, const Control& control) {
  if (control.GetDlgCtrlID() != platform::kIdStatic) return control.GetDlgCtrlID();
  const auto& controls = window.Controls();
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i].get() == &control) return kFirstDecorationId + static_cast<int>(i);
  return 0xFFFF;
}

std::vector<uint16_t> BuildDialogTemplate(const platform::Window& window, bool child) {
  const platform::DialogTemplate& source = window.Template();
  bool shellFont = false;
  const char* typeface = TypefaceOf(source.fontName, &shellFont);
  TemplateWriter out;
  // Version 1 followed by the 0xFFFF signature tells the dialog manager that the template is the
  // extended form.
  out.Word(1);       // DLGTEMPLATEEX
  out.Word(0xFFFF);
  out.DoubleWord(0);  // help id
  out.DoubleWord(WS_EX_CONTROLPARENT);
  out.DoubleWord(WindowStyleOf(source, child) | (shellFont ? DS_SHELLFONT : DS_SETFONT));
  // The item count must match the items the loop below writes, one per control.
  out.Word(static_cast<uint16_t>(window.Controls().size()));
  // Position 0,0: DS_CENTER places a top-level dialog, and the frame's layout places a form.
  out.Short(0);
  out.Short(0);
  out.Short(source.cx);
  out.Short(source.cy);
  out.Word(0);  // no menu
  out.Word(0);  // the dialog class
  out.String(window.GetWindowText());
  // A missing or non-positive point size falls back to 8.
  out.Word(static_cast<uint16_t>(source.fontPointSize > 0 ? source.fontPointSize : 8));
  out.Word(FW_NORMAL);
  out.Word(static_cast<uint16_t>(DEFAULT_CHARSET << 8));  // italic 0, then the character set
  out.String(typeface);
  for (const auto& control : window.Controls()) {
    out.AlignToDoubleWord();
    const ItemClass item = ClassOf(*control);
    const platform::Rect rect = control->DialogRect();
    out.DoubleWord(0);
    out.DoubleWord(item.exStyle);
    out.DoubleWord(item.style);
    out.Short(rect.x);
    out.Short(rect.y);
    out.Short(rect.cx);
    out.Short(rect.cy);
    out.DoubleWord(static_cast<uint32_t>(ChildIdOf(window, *control)));
    // The class goes in by name, not by ordinal; it is turned into UTF-8 here and back into UTF-16
    // inside String.
    out.String(Utf8(item.name));
    // Texts are set from the models once the controls exist.
    out.Word(0);
    out.Word(0);  // no creation data
  }
  return std::move(out.Words());
}

}  // namespace win32
