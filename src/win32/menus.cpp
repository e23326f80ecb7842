/*
 * Builds Win32 menus from the platform's menu items and refreshes a pop-up's items just before it
 * shows. Each item becomes a separator, a nested pop-up built recursively, or a command string
 * carrying the item's grayed and checked flags. UpdateMenuStates asks the frame for each command's
 * enabled and checked state. When the pop-up holds a recent-file id, it passes the pop-up to
 * UpdateRecentFiles, which removes those items and inserts one per text the frame reports, or the
 * placeholder when there is none.
 */
#include "win32/menus.h"

#include <string>

#include "win32/text.h"

namespace win32 {

namespace mf = platform::menu_flag;
using platform::cmd::kFileMruFirst;

namespace {

// Recent-file ids run from kFileMruFirst through kFileMruFirst + 15; IsRecent tests that half-open
// range.
constexpr int kRecentSlots = 16;

bool IsRecent(UINT id) { return id >= static_cast<UINT>(kFileMruFirst) && id < static_cast<UINT>(kFileMruFirst + kRecentSlots); }

void AppendItems(HMENU menu, std::span<const platform::MenuItem> items) {
  for (const platform::MenuItem& item : items) {
    const std::wstring text = Wide(item.text);
    if ((item.flags & mf::kSeparator) != 0) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else if ((item.flags & mf::kPopup) != 0) {
      // A pop-up item carries its submenu's handle in place of a command id; BuildPopupMenu builds
      // the nested items by calling back into this function.
      AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(BuildPopupMenu(item.popup)), text.c_str());
    } else {
      UINT flags = MF_STRING;
      if ((item.flags & mf::kGrayed) != 0) flags |= MF_GRAYED;
      if ((item.flags & mf::kChecked) != 0) flags |= MF_CHECKED;
      AppendMenuW(menu, flags, static_cast<UINT_PTR>(item.command), text.c_str());
    }
  }
}

// The recent files stand in the place of the placeholder item of the resource
// ("Recent File", grayed), which comes back while the list is empty.
void UpdateRecentFiles(HMENU popup, platform::FrameWindow& frame) {
  // Static, so the placeholder text read from the resource's item on the first rebuild survives
  // later rebuilds that have already deleted that item.
  static std::wstring placeholder = L"Recent File";
  int first = -1;
  // Walks from the last item down, so deleting by position leaves earlier positions unchanged.
  // first ends as the position of the topmost recent item, where the new ones go.
  for (int i = GetMenuItemCount(popup) - 1; i >= 0; --i) {
    const UINT id = GetMenuItemID(popup, i);
    if (!IsRecent(id)) continue;
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    GetMenuItemInfoW(popup, static_cast<UINT>(i), TRUE, &info);
    // Only an item never marked below has zero item data.
    if (id == static_cast<UINT>(kFileMruFirst) && info.dwItemData == 0) {
      // Still the resource's own item: its text is the placeholder's.
      wchar_t text[256] = {};
      GetMenuStringW(popup, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
      placeholder = text;
    }
    DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
    first = i;
  }
  // No recent-file item was found, so there is nothing to replace.
  if (first < 0) return;
  int inserted = 0;
  for (int slot = 0; slot < kRecentSlots; ++slot) {
    const platform::CommandState state = frame.QueryCommand(kFileMruFirst + slot);
    // Slots fill in order; the first slot without text ends the list.
    if (!state.text) break;
    const UINT flags = MF_BYPOSITION | MF_STRING | (state.enabled ? MF_ENABLED : MF_GRAYED);
    InsertMenuW(popup, static_cast<UINT>(first + inserted), flags, static_cast<UINT_PTR>(kFileMruFirst + slot),
                Wide(*state.text).c_str());
    ++inserted;
  }
  // An empty list brings the grayed placeholder back at the same position under the first slot's
  // id, so the next rebuild finds it again.
  if (inserted == 0)
    InsertMenuW(popup, static_cast<UINT>(first), MF_BYPOSITION | MF_STRING | MF_GRAYED,
                static_cast<UINT_PTR>(kFileMruFirst), placeholder.c_str());
  // Marked as the program's own, so the next rebuild does not take an entry for the placeholder.
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  info.dwItemData = 1;
  // Marking only the item at first is enough: the check above looks only at the first slot's id,
  // and that id is always the one inserted here.
  SetMenuItemInfoW(popup, static_cast<UINT>(first), TRUE, &info);
}

}  // namespace

HMENU BuildPopupMenu(std::span<const platform::MenuItem> items) {
  HMENU menu = CreatePopupMenu();
  AppendItems(menu, items);
  return menu;
}

HMENU BuildMenuBar(const platform::MenuResource& resource) {
  HMENU bar = CreateMenu();
  AppendItems(bar, resource.items);
  return bar;
}

void UpdateMenuStates(HMENU popup, platform::FrameWindow& frame) {
  bool recent = false;
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    const UINT id = GetMenuItemID(popup, i);
    // Submenus are not entered here; their items are refreshed when they receive WM_INITMENUPOPUP
    // themselves.
    if (id == static_cast<UINT>(-1) || id == 0) continue;  // a pop-up or a separator
    // Recent items are left to UpdateRecentFiles, which runs after the loop so deleting them does
    // not shift positions mid-walk.
    if (IsRecent(id)) {
      recent = true;
      continue;
    }
    const platform::CommandState state = frame.QueryCommand(static_cast<int>(id));
    EnableMenuItem(popup, static_cast<UINT>(i), MF_BYPOSITION | (state.enabled ? MF_ENABLED : MF_GRAYED));
    CheckMenuItem(popup, static_cast<UINT>(i), MF_BYPOSITION | (state.checked ? MF_CHECKED : MF_UNCHECKED));
  }
  if (recent) UpdateRecentFiles(popup, frame);
}

}  // namespace win32
