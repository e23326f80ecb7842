/*
 * Holds the program's dialog layouts as constant tables, reached only through FindDialog, which
 * maps a dialog id to its template. Each DialogTemplate gives an id, caption, size, font and point
 * size, window style and an array of ControlTemplate entries. Each entry gives a control id
 * (kIdStatic for labels and frames that need no id of their own), kind, text, a rectangle, style
 * flags and, where used, a list of combo box entries or an icon resource id. Array order matters:
 * the note on the main form relies on it for stacking, and the auto-buddy spins rely on it to find
 * their edit. All of it is constexpr, so nothing here changes at run time.
 */
#include "res/resources.h"

namespace res {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::kIdStatic;
namespace st = platform::style;
namespace ws = platform::wstyle;

namespace {

// Port choices, shared by the main form's port combo and the advanced dialog's port combo. Both
// combos carry kSorted, and these strings already sort into this order.
constexpr const char* kPortNames[] = {"COM1", "COM2", "COM3", "COM4"};

// Button styles. kButton starts enabled, kOffButton starts disabled, and kHiddenButton starts both
// hidden and disabled, so showing such a button alone still leaves it unclickable. Of the main
// form's push buttons, only Load Hex File and Activate Port use kButton, so they are the only ones
// usable when the form first appears.
constexpr uint32_t kButton = st::kTabStop;
constexpr uint32_t kOffButton = st::kTabStop | st::kDisabled;
constexpr uint32_t kHiddenButton = st::kTabStop | st::kDisabled | st::kHidden;

// Group boxes first, so the controls inside them lie above their frames.
constexpr ControlTemplate kFormControls[] = {
    {kIdStatic, ControlKind::GroupBox, "", {5, 5, 301, 185}},
    {kIdStatic, ControlKind::GroupBox, "", {19, 14, 276, 36}},
    {kIdStatic, ControlKind::StaticText, "Quarrow Firmware Update Program", {73, 22, 168, 8}, st::kCenter},
    {kIdStatic, ControlKind::StaticText, "Quarrow Corporation", {121, 36, 72, 8}, st::kCenter},
    {kIdStatic, ControlKind::GroupBox, "File Options", {19, 54, 63, 112}},
    {kIdStatic, ControlKind::GroupBox, "Communication", {89, 54, 63, 112}},
    {kIdStatic, ControlKind::GroupBox, "Upgrade Infomation", {159, 54, 136, 112}},
    {kIdStatic, ControlKind::StaticText, "Hex File:", {26, 62, 40, 8}},
    {kIdStatic, ControlKind::StaticText, "Serial Port:", {96, 62, 48, 8}},
    {IDC_LOAD_HEX, ControlKind::PushButton, "Load Hex File", {25, 84, 51, 13}, kButton | st::kDefaultButton},
    {IDC_TEST_HEX, ControlKind::PushButton, "Test Hex File", {25, 103, 51, 13}, kOffButton},
    {IDC_VIEW_RECORDS, ControlKind::PushButton, "View Records", {25, 131, 51, 13}, kHiddenButton},
    {IDC_VIEW_MEMORY, ControlKind::PushButton, "View Memory", {25, 148, 51, 13}, kHiddenButton},
    {IDC_FILE_NAME, ControlKind::StaticText, "<none>", {24, 71, 54, 9}, st::kSunken | st::kDisabled},
    {IDC_PORT, ControlKind::ComboBox, "", {93, 72, 51, 45}, st::kDropDownList | st::kSorted | st::kVScroll | st::kTabStop,
     kPortNames},
    {IDC_ACTIVATE_PORT, ControlKind::PushButton, "Activate Port", {96, 108, 51, 13}, kButton},
    {IDC_ADVANCED, ControlKind::PushButton, "Advanced...", {96, 128, 51, 13}, kHiddenButton},
    {IDC_UPDATE_CONSOLE, ControlKind::PushButton, "Update Orvane II(OVS, OVX)", {167, 69, 120, 13}, kHiddenButton},
    {IDC_UPDATE_DEVICE, ControlKind::PushButton, "Update Talvex Device", {167, 88, 120, 13}, kOffButton},
    {IDC_UPDATE_MATRIX, ControlKind::PushButton, "Update Pellmar Matrix", {167, 107, 120, 13}, kHiddenButton},
    {IDC_CHECK_DEVICE, ControlKind::PushButton, "Check Device Information", {167, 126, 120, 13}, kOffButton},
    {IDC_SEND_UNFORMATTED, ControlKind::PushButton, "Send unformatted OVHex file", {167, 145, 120, 13}, kHiddenButton},
    {IDC_STATUS, ControlKind::GroupBox, "", {5, 170, 301, 20}, st::kDisabled},
    {IDC_PROGRESS, ControlKind::ProgressBar, "", {11, 180, 256, 6}, st::kBorder | st::kDisabled},
    {IDC_CANCEL, ControlKind::PushButton, "Cancel", {270, 176, 35, 12}, kOffButton},
};

// The about box: an icon from IDI_ABOUT beside three centred text lines, and an OK button at x
// 178, width 32, which ends inside the box's 217 width. OK is the default button, so Enter closes
// the box, and kGroup starts a new tab group there.
constexpr ControlTemplate kAboutControls[] = {
    {kIdStatic, ControlKind::Icon, "", {11, 17, 20, 20}, 0, {}, IDI_ABOUT},
    {kIdStatic, ControlKind::StaticText, "TalvexUpdate Universal ", {40, 8, 130, 8}, st::kCenter},
    {kIdStatic, ControlKind::StaticText, "Release Build, v2.2.a.0 ", {40, 22, 130, 8}, st::kCenter},
    {kIdStatic, ControlKind::StaticText, "Quarrow Corporation", {40, 36, 130, 8}, st::kCenter},
    {platform::kIdOk, ControlKind::PushButton, "OK", {178, 7, 32, 14}, st::kTabStop | st::kDefaultButton | st::kGroup},
};

// The log window holds a single read-only multi-line edit, 335 by 229, placed at 7, 6 in the 349
// by 241 dialog, so the margins are roughly even on all sides. The dialog has a sizing border, but
// this template sets only the edit's starting size.
constexpr ControlTemplate kLogControls[] = {
    {IDC_LOG_EDIT, ControlKind::Edit, "", {7, 6, 335, 229},
     st::kMultiline | st::kReadOnly | st::kWantReturn | st::kAutoVScroll | st::kVScroll | st::kBorder | st::kSunken},
};

// The "Version OK?" boxes show the checks' verdicts; a click does not change them.
constexpr uint32_t kVerdictBox = st::kThreeState | st::kTabStop;

// Laid out as a grid. The type, hardware and firmware rows sit at y 47, 62 and 78, and each row's
// label is at x 14. Device values are at x 87, file values at x 161 and verdict boxes at x 260,
// under their column headings at y 34. Cancel is hidden, leaving OK as the only dismiss button.
// The serial number edit starts disabled. The icon uses IDR_MAINFRAME, the same number as the menu
// and toolbar.
constexpr ControlTemplate kSerialNumberControls[] = {
    {platform::kIdOk, ControlKind::PushButton, "OK", {274, 179, 50, 14}, st::kTabStop | st::kDefaultButton},
    {platform::kIdCancel, ControlKind::PushButton, "Cancel", {184, 179, 50, 14}, st::kTabStop | st::kHidden},
    {IDC_DEV_TYPE, ControlKind::StaticText, "<Unknown>", {87, 47, 66, 10}},
    {IDC_DEV_HARDWARE, ControlKind::StaticText, "<Unknown>", {87, 62, 66, 10}},
    {IDC_DEV_FIRMWARE, ControlKind::StaticText, "<Unknown>", {87, 78, 66, 10}},
    {IDC_FILE_TYPE, ControlKind::StaticText, "<Unknown>", {161, 47, 73, 10}},
    {IDC_FILE_HARDWARE, ControlKind::StaticText, "<Unknown>", {161, 62, 73, 10}},
    {IDC_FILE_FIRMWARE, ControlKind::StaticText, "<Unknown>", {161, 78, 73, 10}},
    {IDC_TYPE_OK, ControlKind::CheckBox, "", {260, 47, 12, 11}, kVerdictBox},
    {IDC_HARDWARE_OK, ControlKind::CheckBox, "", {260, 62, 12, 11}, kVerdictBox},
    {IDC_FIRMWARE_OK, ControlKind::CheckBox, "", {260, 78, 12, 11}, kVerdictBox},
    {IDC_SPECIAL_INFO, ControlKind::Edit, "", {14, 105, 310, 50},
     st::kMultiline | st::kReadOnly | st::kAutoVScroll | st::kVScroll | st::kBorder | st::kSunken},
    {IDC_SERIAL_NUMBER, ControlKind::Edit, "", {87, 159, 111, 12},
     st::kAutoHScroll | st::kBorder | st::kSunken | st::kTabStop | st::kDisabled},
    {kIdStatic, ControlKind::StaticText, "Talvex Device and File Version Information", {69, 7, 255, 19}, st::kCenter},
    {kIdStatic, ControlKind::Icon, "", {7, 7, 21, 20}, 0, {}, IDR_MAINFRAME},
    {kIdStatic, ControlKind::StaticText, "Device Information", {87, 34, 70, 8}},
    {kIdStatic, ControlKind::StaticText, "Hex File Information", {161, 34, 80, 8}},
    {kIdStatic, ControlKind::StaticText, "Version OK?", {270, 34, 50, 8}},
    {kIdStatic, ControlKind::StaticText, "Device Type: ", {14, 46, 70, 8}},
    {kIdStatic, ControlKind::StaticText, "Hardware Version: ", {14, 62, 70, 8}},
    {kIdStatic, ControlKind::StaticText, "Firmware Version:", {14, 78, 70, 8}},
    {kIdStatic, ControlKind::StaticText, "Special Information", {14, 94, 80, 8}},
    {kIdStatic, ControlKind::StaticText, "Serial Number:", {14, 159, 70, 8}},
};

// The baud list's combo carries no kSorted, so the rates keep this numeric order. A text sort
// would move "1200" and "19200" ahead of "300".
constexpr const char* kBaudRates[] = {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400"};
// Also unsorted, so the parity names keep these positions.
constexpr const char* kParities[] = {"None", "Odd", "Even", "Mark", "Space"};
// The stop-bit and data-bit combos do carry kSorted, but their entries already sort into this
// order. For example, a space sorts before a dot, so "1 bit" stays ahead of "1.5 bits".
constexpr const char* kStopBits[] = {"1 bit", "1.5 bits", "2 bits"};
constexpr const char* kDataBits[] = {"7 bits", "8 bits"};
// Common style for the advanced dialog's drop-down lists. The port, stop-bit and data-bit combos
// add kSorted to it.
constexpr uint32_t kList = st::kDropDownList | st::kVScroll | st::kTabStop;

// Five labelled drop-down lists for the port and line settings sit in the upper group box, and an
// override button plus the port address and IRQ edits sit in the lower one. Both edits start
// disabled. OK, Reset Port Defaults and Cancel share the bottom row at y 202, and OK is the
// default button.
constexpr ControlTemplate kAdvancedControls[] = {
    {kIdStatic, ControlKind::GroupBox, "Communication Settings", {7, 7, 172, 142}},
    {kIdStatic, ControlKind::GroupBox, "Direct Com Port Control", {7, 153, 171, 43}},
    {kIdStatic, ControlKind::StaticText, "Serial Port", {35, 26, 38, 8}},
    {kIdStatic, ControlKind::StaticText, "Baud Rate", {35, 51, 38, 8}},
    {kIdStatic, ControlKind::StaticText, "Parity", {36, 77, 36, 8}},
    {kIdStatic, ControlKind::StaticText, "Stop Bits", {36, 102, 36, 8}},
    {kIdStatic, ControlKind::StaticText, "Data Bits", {36, 126, 36, 8}},
    {IDC_ADV_PORT, ControlKind::ComboBox, "", {76, 25, 71, 50}, kList | st::kSorted, kPortNames},
    {IDC_ADV_BAUD, ControlKind::ComboBox, "", {75, 53, 72, 96}, kList, kBaudRates},
    {IDC_ADV_PARITY, ControlKind::ComboBox, "", {75, 75, 72, 43}, kList, kParities},
    {IDC_ADV_STOP_BITS, ControlKind::ComboBox, "", {75, 100, 72, 47}, kList | st::kSorted, kStopBits},
    {IDC_ADV_DATA_BITS, ControlKind::ComboBox, "", {74, 125, 72, 36}, kList | st::kSorted, kDataBits},
    {IDC_ADV_OVERRIDE, ControlKind::PushButton, "Override Port Settings...", {13, 163, 159, 13}, kButton},
    {kIdStatic, ControlKind::StaticText, " Port Address 0x", {14, 182, 54, 8}},
    {IDC_ADV_ADDRESS, ControlKind::Edit, "", {69, 180, 32, 12},
     st::kBorder | st::kAutoHScroll | st::kTabStop | st::kDisabled},
    {kIdStatic, ControlKind::StaticText, "Port IRQ", {120, 183, 30, 8}},
    {IDC_ADV_IRQ, ControlKind::Edit, "", {151, 181, 24, 12}, st::kBorder | st::kAutoHScroll | st::kTabStop | st::kDisabled},
    {platform::kIdOk, ControlKind::PushButton, "OK", {7, 202, 48, 14}, kButton | st::kDefaultButton},
    {IDC_ADV_RESET, ControlKind::PushButton, "Reset Port Defaults", {56, 202, 79, 14}, kButton},
    {platform::kIdCancel, ControlKind::PushButton, "Cancel", {135, 202, 50, 14}, kButton},
};

// These follow the order of the Intel HEX record type codes 00 to 05, so entry n is the name of
// type n.
constexpr const char* kRecordTypes[] = {"Data Record",
                                        "End of File Record",
                                        "Ext. Segment Address Record",
                                        "Start Segment Address Record",
                                        "Ext. Linear Address Record",
                                        "Start Linear Address Record"};
// Style for the record view's value fields: bordered, horizontally scrolling edits that start
// disabled, as does the record type combo.
constexpr uint32_t kFieldEdit = st::kBorder | st::kAutoHScroll | st::kDisabled;

// The record view is laid out in three groups: the record's fields, a slider for browsing, and a
// selector with a spin. The spin uses kAutoBuddy, which, as with the standard up-down control,
// pairs it with the control placed just before it. That is why IDC_REC_SPIN directly follows
// IDC_REC_SELECTOR. The spin's kSetBuddyInt makes it write its value into the selector as a
// number.
constexpr ControlTemplate kRecordViewControls[] = {
    {kIdStatic, ControlKind::GroupBox, "Record View", {7, 0, 283, 186}},
    {kIdStatic, ControlKind::GroupBox, "Record", {13, 14, 271, 96}},
    {kIdStatic, ControlKind::GroupBox, "Record Browser", {13, 114, 271, 34}},
    {kIdStatic, ControlKind::GroupBox, "Record Selector", {13, 154, 163, 27}},
    {kIdStatic, ControlKind::StaticText, "Record Type:", {25, 26, 56, 8}},
    {kIdStatic, ControlKind::StaticText, "Record Length:", {25, 43, 60, 8}},
    {kIdStatic, ControlKind::StaticText, "Offset Address:", {25, 59, 60, 8}},
    {kIdStatic, ControlKind::StaticText, "Rec. Checksum:", {25, 76, 60, 8}},
    {kIdStatic, ControlKind::StaticText, "Data:", {26, 95, 20, 8}},
    {kIdStatic, ControlKind::StaticText, "Record Number:", {43, 165, 56, 8}},
    {IDC_REC_TYPE, ControlKind::ComboBox, "", {86, 23, 125, 54}, st::kDropDownList | st::kVScroll | st::kDisabled,
     kRecordTypes},
    {IDC_REC_LENGTH, ControlKind::Edit, "", {99, 41, 35, 12}, kFieldEdit},
    {IDC_REC_OFFSET, ControlKind::Edit, "", {86, 57, 48, 12}, kFieldEdit},
    {IDC_REC_CHECKSUM, ControlKind::Edit, "", {100, 74, 34, 12}, kFieldEdit},
    {IDC_REC_DATA, ControlKind::Edit, "", {50, 93, 220, 12}, kFieldEdit},
    {IDC_REC_SLIDER, ControlKind::Slider, "", {15, 124, 269, 22}, st::kAutoTicks | st::kTicksTop | st::kTabStop},
    {IDC_REC_SELECTOR, ControlKind::ComboBox, "", {103, 163, 52, 125}, st::kDropDown | st::kVScroll | st::kTabStop},
    {IDC_REC_SPIN, ControlKind::UpDown, "", {154, 161, 11, 14},
     st::kAlignRight | st::kSetBuddyInt | st::kArrowKeys | st::kAutoBuddy},
    {IDC_REC_REFRESH, ControlKind::PushButton, "Refresh Record", {222, 177, 68, 14},
     kButton | st::kDefaultButton | st::kHidden},
    {platform::kIdOk, ControlKind::PushButton, "Done", {232, 161, 50, 14}, kButton},
};

// Sixteen fixed row labels, 0x10 apart. Together with the sixteen column headings they give one
// 256-byte page. For example, row 0xFF0020 under column 0x05 is address 0xFF0025.
constexpr const char* kRowAddresses =
    "0xFF0000\n0xFF0010\n0xFF0020\n0xFF0030\n0xFF0040\n0xFF0050\n0xFF0060\n0xFF0070\n0xFF0080\n0xFF0090\n0xFF00A0\n"
    "0xFF00B0\n0xFF00C0\n0xFF00D0\n0xFF00E0\n0xFF00F0";
// Column headings are tab-separated, so the grid's columns line up at the tab stops of one static
// line.
constexpr const char* kColumnHeader =
    "0x00\t0x01\t0x02\t0x03\t0x04\t0x05\t0x06\t0x07\t0x08\t0x09\t0x0A\t0x0B\t0x0C\t0x0D\t0x0E\t0x0F";
// Unlike the record view's fields, the segment and page edits start enabled and take the tab stop,
// so they accept typed hex values.
constexpr uint32_t kHexField = st::kBorder | st::kAutoHScroll | st::kTabStop;
// kWrap makes a spin roll from one end of its range to the other instead of stopping. kAutoBuddy
// pairs each spin with the edit placed just before it, which is why each spin follows its edit.
constexpr uint32_t kWrappingSpin = st::kWrap | st::kArrowKeys | st::kAutoBuddy;

// The address labels, the byte grid and the scroll bar all start at y 28 and are 132 high, so the
// sixteen label rows line up with the grid's rows.
constexpr ControlTemplate kMemoryViewControls[] = {
    {kIdStatic, ControlKind::GroupBox, "Memory View", {7, 7, 487, 201}},
    {kIdStatic, ControlKind::GroupBox, "Quick Jump", {7, 177, 289, 31}},
    {kIdStatic, ControlKind::StaticText, "Address:", {17, 18, 31, 9}},
    {kIdStatic, ControlKind::StaticText, kColumnHeader, {53, 18, 420, 9}},
    {IDC_MEM_ADDRESSES, ControlKind::StaticText, kRowAddresses, {13, 28, 36, 132}, st::kSunken},
    {IDC_MEM_GRID, ControlKind::StaticText, "", {50, 28, 426, 132}, st::kSunken},
    {IDC_MEM_SCROLL, ControlKind::ScrollBar, "", {475, 28, 13, 132}, st::kVertical},
    {IDC_MEM_GO_TO, ControlKind::PushButton, "Go To", {21, 188, 50, 14}, kButton | st::kDefaultButton},
    {kIdStatic, ControlKind::StaticText, "Segment:   0x", {80, 191, 50, 8}, st::kRight},
    {IDC_MEM_SEGMENT, ControlKind::Edit, "", {131, 188, 23, 14}, kHexField},
    {IDC_MEM_SEGMENT_SPIN, ControlKind::UpDown, "", {155, 188, 11, 14}, kWrappingSpin},
    {kIdStatic, ControlKind::StaticText, "Page:   0x", {177, 191, 37, 8}, st::kRight},
    {IDC_MEM_PAGE, ControlKind::Edit, "", {215, 188, 23, 14}, kHexField},
    {IDC_MEM_PAGE_SPIN, ControlKind::UpDown, "", {239, 188, 11, 14}, kWrappingSpin},
    {platform::kIdOk, ControlKind::PushButton, "Done", {437, 188, 50, 14}, kButton},
};

// The dialogs FindDialog can return, all with distinct ids, so the first match is the only one.
// The main form is a child window with no caption, meant to sit inside another window. Its font is
// 10 point, where the others use 8.
constexpr DialogTemplate kDialogs[] = {
    {IDD_ABOUTBOX, "About TalvexUpdate V2.2a", 217, 55, "MS Sans Serif", 8,
     ws::kPopup | ws::kCaption | ws::kSysMenu | ws::kModalFrame, kAboutControls},
    {IDD_OVUPDATE_FORM, "", 312, 201, "MS Sans Serif", 10, ws::kChild, kFormControls},
    {IDD_LOG_VIEW, "TalvexUpdate  Message Log", 349, 241, "MS Sans Serif", 8,
     ws::kPopup | ws::kCaption | ws::kSysMenu | ws::kSizingBorder, kLogControls},
    {IDD_SERIAL_NUMBER, "Talvex Unit  Information", 331, 200, "MS Sans Serif", 8,
     ws::kPopup | ws::kCaption | ws::kSysMenu | ws::kModalFrame, kSerialNumberControls},
    {IDD_ADVANCED, "Advanced Communication Settings", 188, 217, "MS Sans Serif", 8,
     ws::kPopup | ws::kCaption | ws::kSysMenu | ws::kModalFrame, kAdvancedControls},
    {IDD_RECORD_VIEW, "", 305, 195, "MS Sans Serif", 8, ws::kPopup | ws::kCaption | ws::kSysMenu, kRecordViewControls},
    {IDD_MEMORY_VIEW, "View Memory Map", 501, 215, "MS Sans Serif", 8,
     ws::kPopup | ws::kCaption | ws::kSysMenu | ws::kMinimizeBox, kMemoryViewControls},
};

}  // namespace

// Scans the seven templates in order and returns a pointer into this static table, which stays
// valid for the life of the program.
const DialogTemplate* FindDialog(int id) {
  for (const DialogTemplate& dialog : kDialogs)
    if (dialog.id == id) return &dialog;
  // Any id with no template ends here, such as IDR_MAINFRAME (128) or IDI_ABOUT (152), which name
  // other resources. Callers get nullptr and must handle it.
  return nullptr;
}

}  // namespace res
