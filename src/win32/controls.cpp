/*
 * Mirrors platform control models onto their Win32 child windows and carries user actions from
 * those windows back to the models. SyncControl first handles enable, visibility and geometry for
 * every kind, then hands each change to a per-kind routine. SyncControlFully replays every change
 * in a fixed order, and PrepareControl does the one-time setup of a window. ForwardCommand,
 * ForwardScroll and ForwardDeltaPos turn notifications into the models' User calls. They all share
 * g_syncDepth: while a sync is writing to a window, the notifications that the write itself raises
 * are dropped, so they never echo back into the model.
 */
#include "win32/controls.h"


#include <algorithm>

#include "win32/images.h"
#include "win32/text.h"

namespace win32 {

using platform::Control;
using platform::ControlChange;
using platform::ControlKind;
using platform::ScrollCode;

namespace {

// Depth of nested SyncScopes on this thread. Any value above zero means the program, not the user,
// is changing a window.
int g_syncDepth = 0;

// RAII guard: it raises the depth for its own lifetime, so the depth falls again on every return
// path of the sync.
class SyncScope {
 public:
  SyncScope() { ++g_syncDepth; }
  ~SyncScope() { --g_syncDepth; }
  SyncScope(const SyncScope&) = delete;
  SyncScope& operator=(const SyncScope&) = delete;
};

// The up-down's own position stays in the middle of a range that counts up, so
// that its arrows always report +1 up and -1 down; the model keeps the real one.
constexpr int kUpDownMiddle = 0x4000;

// A multi-line edit (the log) keeps its caret where the program put it when it
// takes the focus: the dialog manager would select its whole text.
LRESULT CALLBACK KeepSelection(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  // All other messages pass through unchanged. Only the WM_GETDLGCODE answer loses DLGC_HASSETSEL.
  const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
  return message == WM_GETDLGCODE ? result & ~static_cast<LRESULT>(DLGC_HASSETSEL) : result;
}

// The buffer is one wider than the length, to hold the terminator. It is then cut to what
// GetWindowTextW actually copied, so a failed call gives an empty string.
std::string TextOf(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return Utf8(text);
}

void SetText(HWND hwnd, const std::string& text) { SetWindowTextW(hwnd, Wide(text).c_str()); }

// The edit's limit, widened to a longer text the program set: the control would cut it.
WPARAM LimitFor(size_t limit, size_t shownLength) {
  // A limit of 0 is passed on as 0, which EM_SETLIMITTEXT takes as the default maximum. Otherwise
  // the larger value wins: a limit of 10 with a 14-character text gives 14.
  if (limit == 0) return 0;
  return static_cast<WPARAM>(std::max(limit, shownLength));
}

// Compares the model's text with the cache in `shown`, not with the window. The append path needs
// four things: an earlier text, a longer new text that starts with it, and a window still holding
// exactly that many UTF-16 units. If the user had edited the window, the full replacement path
// runs instead.
void SyncMultiLineText(platform::Edit& edit, HWND hwnd, ShownText& shown) {
  const std::string& text = edit.GetWindowText();
  if (text == shown.text) return;
  const bool appended = !shown.text.empty() && text.size() > shown.text.size() &&
                        text.compare(0, shown.text.size(), shown.text) == 0 &&
                        GetWindowTextLengthW(hwnd) == static_cast<int>(Wide(shown.text).size());
  if (appended) {
    // Only the new lines go in: what is there keeps its layout and the view its place until the caret moves.
    const int end = GetWindowTextLengthW(hwnd);
    SendMessageW(hwnd, EM_SETSEL, end, end);
    SendMessageW(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide(text.substr(shown.text.size())).c_str()));
  } else {
    // Lifts any limit before the whole text goes in, so a long log is not truncated.
    SendMessageW(hwnd, EM_SETLIMITTEXT, 0, 0);
    SetText(hwnd, text);
  }
  // The cache must match the window; otherwise the next sync would take the append path against
  // stale text.
  shown.text = text;
  // The end of the text shows: the log.
  const int end = GetWindowTextLengthW(hwnd);
  SendMessageW(hwnd, EM_SETSEL, end, end);
  SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
}

// A single-line edit sets its limit before its text, so the new text is not cut to an older,
// shorter limit. Rewriting is skipped when the window already shows the model's text.
void SyncEdit(platform::Edit& edit, HWND hwnd, ControlChange change, ShownText& shown) {
  switch (change) {
    case ControlChange::Text:
      if (edit.IsMultiline()) {
        SyncMultiLineText(edit, hwnd, shown);
      } else if (TextOf(hwnd) != edit.GetWindowText()) {
        const std::wstring text = Wide(edit.GetWindowText());
        SendMessageW(hwnd, EM_SETLIMITTEXT, LimitFor(edit.GetLimitText(), text.size()), 0);
        SetWindowTextW(hwnd, text.c_str());
      }
      break;
    case ControlChange::ReadOnly: SendMessageW(hwnd, EM_SETREADONLY, edit.IsReadOnly(), 0); break;
    case ControlChange::Limit:
      if (!edit.IsMultiline())
        SendMessageW(hwnd, EM_SETLIMITTEXT, LimitFor(edit.GetLimitText(), Wide(edit.GetWindowText()).size()), 0);
      break;
    case ControlChange::TextSelection: {
      const auto [start, end] = edit.GetSel();
      SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(start), end);
      break;
    }
    default: break;
  }
}

// The combo's edit field, or nullptr when GetComboBoxInfo fails; callers then skip the selection
// change.
HWND ComboEdit(HWND combo) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  return GetComboBoxInfo(combo, &info) ? info.hwndItem : nullptr;
}

void SetComboEditText(platform::ComboBox& combo, HWND hwnd) {
  // Setting the field's text drops its selection, even when the text stays the same.
  if (TextOf(hwnd) != combo.GetWindowText()) SetText(hwnd, combo.GetWindowText());
}

// For Items, the list is rebuilt in the model's order and the selection is set again.
// CB_RESETCONTENT also clears the field, so an editable combo gets its text back afterwards.
void SyncCombo(platform::ComboBox& combo, HWND hwnd, ControlChange change) {
  switch (change) {
    case ControlChange::Items:
      SendMessageW(hwnd, CB_RESETCONTENT, 0, 0);
      for (const std::string& item : combo.Items())
        SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
      // A current selection of -1 reaches CB_SETCURSEL as -1, which leaves no entry selected.
      SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(combo.GetCurSel()), 0);
      if (combo.IsEditable()) SetComboEditText(combo, hwnd);
      break;
    case ControlChange::Selection:
      SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(combo.GetCurSel()), 0);
      // The control puts the entry into its field (or empties it); the model keeps its own text.
      if (combo.IsEditable()) SetComboEditText(combo, hwnd);
      break;
    case ControlChange::Text:
      if (combo.IsEditable())
        SetComboEditText(combo, hwnd);
      else
        SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(combo.GetCurSel()), 0);
      break;
    case ControlChange::Limit: SendMessageW(hwnd, CB_LIMITTEXT, combo.GetLimitText(), 0); break;
    case ControlChange::TextSelection: {
      const auto [start, end] = combo.GetEditSel();
      if (HWND field = ComboEdit(hwnd)) SendMessageW(field, EM_SETSEL, static_cast<WPARAM>(start), end);
      break;
    }
    default: break;
  }
}

// The maximum is raised to at least the minimum, so the range is never inverted, and only the
// second call redraws. The position is sent on every change because a new range can move it.
void SyncSlider(platform::Slider& slider, HWND hwnd, ControlChange change) {
  if (change == ControlChange::Range) {
    SendMessageW(hwnd, TBM_SETRANGEMIN, FALSE, slider.GetRangeMin());
    SendMessageW(hwnd, TBM_SETRANGEMAX, TRUE, std::max(slider.GetRangeMin(), slider.GetRangeMax()));
  }
  if (change == ControlChange::Ticks) SendMessageW(hwnd, TBM_SETTICFREQ, static_cast<WPARAM>(slider.GetTicFreq()), 0);
  SendMessageW(hwnd, TBM_SETPOS, TRUE, slider.GetPos());
}

// Every change rewrites range, page and position together. A negative page becomes 0.
// SIF_DISABLENOSCROLL disables the bar, rather than hiding it, when nothing can scroll.
void SyncScrollBar(platform::ScrollBar& bar, HWND hwnd) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = bar.GetScrollMin();
  info.nMax = std::max(bar.GetScrollMin(), bar.GetScrollMax());
  info.nPage = static_cast<UINT>(std::max(0, bar.GetPageSize()));
  info.nPos = bar.GetScrollPos();
  SetScrollInfo(hwnd, SB_CTL, &info, TRUE);
}

void SyncProgress(platform::ProgressBar& bar, HWND hwnd, ControlChange change) {
  if (change == ControlChange::Range)
    SendMessageW(hwnd, PBM_SETRANGE32, std::min(bar.GetLow(), bar.GetHigh()), std::max(bar.GetLow(), bar.GetHigh()));
  if (change == ControlChange::Range || change == ControlChange::Position)
    SendMessageW(hwnd, PBM_SETPOS, static_cast<WPARAM>(bar.GetPos()), 0);
}

// Only kinds whose caption is their window text are set here; the comparison avoids rewriting an
// unchanged caption.
void SyncTitle(Control& control, HWND hwnd) {
  switch (control.Kind()) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::StaticText:
    case ControlKind::GroupBox:
      if (TextOf(hwnd) != control.GetWindowText()) SetText(hwnd, control.GetWindowText());
      break;
    default: break;
  }
}

}  // namespace

bool IsSyncing() { return g_syncDepth > 0; }

// SW_SHOWNA shows the window without activating it. Kinds that return from their per-kind routine
// never reach SyncTitle. A check box can fall through to it for a Text change.
void SyncControl(Control& control, HWND hwnd, ControlChange change, ShownText& shown) {
  const SyncScope scope;
  switch (change) {
    case ControlChange::Enabled: EnableWindow(hwnd, control.IsEnabled()); return;
    case ControlChange::Visible: ShowWindow(hwnd, control.IsVisible() ? SW_SHOWNA : SW_HIDE); return;
    case ControlChange::Geometry: return;  // the surface places controls
    default: break;
  }
  switch (control.Kind()) {
    case ControlKind::Edit: SyncEdit(static_cast<platform::Edit&>(control), hwnd, change, shown); return;
    case ControlKind::ComboBox: SyncCombo(static_cast<platform::ComboBox&>(control), hwnd, change); return;
    case ControlKind::CheckBox:
      if (change == ControlChange::Check)
        SendMessageW(hwnd, BM_SETCHECK, static_cast<WPARAM>(static_cast<platform::CheckBox&>(control).GetCheck()), 0);
      break;
    case ControlKind::ProgressBar: SyncProgress(static_cast<platform::ProgressBar&>(control), hwnd, change); return;
    case ControlKind::Slider: SyncSlider(static_cast<platform::Slider&>(control), hwnd, change); return;
    case ControlKind::ScrollBar: SyncScrollBar(static_cast<platform::ScrollBar&>(control), hwnd); return;
    default: break;
  }
  if (change == ControlChange::Text) SyncTitle(control, hwnd);
}

void SyncControlFully(Control& control, HWND hwnd, ShownText& shown) {
  using C = ControlChange;
  // The order matters. Items and ranges go in before the selection and position that index into
  // them. The limit goes in before the text it could cut. Enabled and Visible come last.
  for (C change : {C::Items, C::Range, C::PageSize, C::Ticks, C::Limit, C::ReadOnly, C::Text, C::Selection, C::Check,
                   C::Position, C::Enabled, C::Visible})
    SyncControl(control, hwnd, change, shown);
}

void PrepareControl(Control& control, HWND hwnd) {
  if (control.Kind() == ControlKind::UpDown) {
    // The range 0 to 0x8000 with the position at 0x4000 leaves room for 0x4000 steps either way.
    SendMessageW(hwnd, UDM_SETRANGE32, 0, 2 * kUpDownMiddle);
    SendMessageW(hwnd, UDM_SETPOS32, 0, kUpDownMiddle);
  } else if (control.Kind() == ControlKind::Edit && control.HasStyle(platform::style::kMultiline)) {
    SetWindowSubclass(hwnd, &KeepSelection, 1, 0);
  } else if (control.Kind() == ControlKind::Icon) {
    SendMessageW(hwnd, STM_SETICON, reinterpret_cast<WPARAM>(ProgramIcon(GetSystemMetrics(SM_CXICON))), 0);
  }
}

// Notifications that arrive while a sync is running come from the program's own writes and are
// dropped.
void ForwardCommand(Control& control, HWND hwnd, int code, ShownText& shown) {
  if (IsSyncing()) return;
  switch (control.Kind()) {
    case ControlKind::PushButton:
      if (code == BN_CLICKED) static_cast<platform::PushButton&>(control).UserClick();
      break;
    case ControlKind::CheckBox:
      if (code == BN_CLICKED) {
        static_cast<platform::CheckBox&>(control).UserClick();
        // The model decides the check state after a click, so the window is set back to what the
        // model holds.
        SyncControl(control, hwnd, ControlChange::Check, shown);
      }
      break;
    case ControlKind::Edit:
      if (code == EN_CHANGE) {
        auto& edit = static_cast<platform::Edit&>(control);
        const std::string typed = TextOf(hwnd);
        edit.UserSetText(typed);
        if (edit.GetWindowText() != typed) {
          // The model refused or cut the text: the control shows what the model holds.
          DWORD caret = 0;
          SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
          // The scope makes the EN_CHANGE raised by SetText below be ignored. The caret is clamped
          // to the new, possibly shorter, length.
          const SyncScope scope;
          SetText(hwnd, edit.GetWindowText());
          const auto end = static_cast<DWORD>(GetWindowTextLengthW(hwnd));
          SendMessageW(hwnd, EM_SETSEL, std::min(caret, end), std::min(caret, end));
        }
        // The user's text becomes the multi-line cache, so the next Text sync sees no difference
        // and does not rewrite the window.
        if (edit.IsMultiline()) shown.text = edit.GetWindowText();
      }
      break;
    case ControlKind::ComboBox: {
      auto& combo = static_cast<platform::ComboBox&>(control);
      switch (code) {
        case CBN_DROPDOWN: combo.UserDropDown(); break;
        case CBN_CLOSEUP: combo.UserCloseUp(); break;
        // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected, and that value is passed on as
        // it stands.
        case CBN_SELCHANGE: combo.UserSelect(static_cast<int>(SendMessageW(hwnd, CB_GETCURSEL, 0, 0))); break;
        case CBN_EDITCHANGE: combo.UserSetEditText(TextOf(hwnd)); break;
        default: break;
      }
      break;
    }
    default: break;
  }
}

void ForwardScroll(Control& control, HWND hwnd, int code, ShownText& shown) {
  // Codes outside the ScrollCode range are dropped.
  if (IsSyncing() || code < 0 || code > static_cast<int>(ScrollCode::EndScroll)) return;
  const auto scrollCode = static_cast<ScrollCode>(code);
  if (control.Kind() == ControlKind::Slider) {
    auto& slider = static_cast<platform::Slider&>(control);
    // A slider has already moved, so its own position is reported, and the model's result is then
    // written back.
    slider.UserScroll(scrollCode, static_cast<int>(SendMessageW(hwnd, TBM_GETPOS, 0, 0)));
    SyncControl(control, hwnd, ControlChange::Position, shown);
  } else if (control.Kind() == ControlKind::ScrollBar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS | SIF_TRACKPOS;
    GetScrollInfo(hwnd, SB_CTL, &info);
    // Thumb codes report the dragged track position; all other codes report the current position.
    const bool thumb = scrollCode == ScrollCode::ThumbTrack || scrollCode == ScrollCode::ThumbPosition;
    auto& bar = static_cast<platform::ScrollBar&>(control);
    // The bar never moves by itself: the window's handler sets the position.
    bar.UserScroll(scrollCode, thumb ? info.nTrackPos : info.nPos);
    SyncControl(control, hwnd, ControlChange::Position, shown);
  }
}

void ForwardDeltaPos(platform::UpDown& upDown, int delta) {
  // A zero delta is not forwarded.
  if (!IsSyncing() && delta != 0) upDown.UserSpin(delta);
}

}  // namespace win32
