/*
 * Gives every resource, string, control and command a fixed number that the templates in
 * res/dialogs.cpp and the rest of the program share by name. Numbers repeat across groups: 100 is
 * both IDD_ABOUTBOX and IDS_OLE_INIT_FAILED, and IDC_PORT and IDC_ADV_PORT are both 1001. Within
 * any one dialog's template, the control ids named here are distinct. Before changing a value,
 * check every template that uses it.
 */
#pragma once
// Resource, control and command ids of the program's own resources.

namespace res {

// Dialogs, menus, the toolbar and its accelerators.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_OVUPDATE_FORM = 101;
inline constexpr int IDR_MAINFRAME = 128;  // menu, accelerators, toolbar, icon, document string
inline constexpr int IDD_ADVANCED = 131;
inline constexpr int IDD_RECORD_VIEW = 139;
inline constexpr int IDD_MEMORY_VIEW = 141;
inline constexpr int IDR_CONTEXT_MENU = 142;
inline constexpr int IDD_LOG_VIEW = 145;
inline constexpr int IDD_SERIAL_NUMBER = 150;
// The about box's icon, named by the Icon entry of that dialog's template.
inline constexpr int IDI_ABOUT = 152;

// Strings.
inline constexpr int IDS_OLE_INIT_FAILED = 100;
inline constexpr int ID_INDICATOR_PORT = 101;  // also the port pane's id

// Controls of the main form.
inline constexpr int IDC_PORT = 1001;
inline constexpr int IDC_ADVANCED = 1002;
inline constexpr int IDC_ACTIVATE_PORT = 1003;
inline constexpr int IDC_TEST_HEX = 1004;
inline constexpr int IDC_VIEW_RECORDS = 1005;
inline constexpr int IDC_VIEW_MEMORY = 1006;
inline constexpr int IDC_LOAD_HEX = 1007;
inline constexpr int IDC_STATUS = 1011;
inline constexpr int IDC_PROGRESS = 1012;
inline constexpr int IDC_CANCEL = 1013;
inline constexpr int IDC_FILE_NAME = 1014;
inline constexpr int IDC_UPDATE_CONSOLE = 1032;
inline constexpr int IDC_UPDATE_MATRIX = 1033;
inline constexpr int IDC_UPDATE_DEVICE = 1034;
inline constexpr int IDC_SEND_UNFORMATTED = 1035;
inline constexpr int IDC_LOG_EDIT = 1037;
// Same number as IDC_SERIAL_NUMBER. The two sit in different templates, the main form and the
// device information dialog.
inline constexpr int IDC_CHECK_DEVICE = 1038;

// Controls of the device information dialog (template 150).
inline constexpr int IDC_SERIAL_NUMBER = 1038;
inline constexpr int IDC_SPECIAL_INFO = 1039;
inline constexpr int IDC_DEV_FIRMWARE = 1040;
inline constexpr int IDC_DEV_HARDWARE = 1041;
inline constexpr int IDC_DEV_TYPE = 1042;
inline constexpr int IDC_FILE_TYPE = 1043;
inline constexpr int IDC_FILE_HARDWARE = 1044;
inline constexpr int IDC_FILE_FIRMWARE = 1045;
inline constexpr int IDC_TYPE_OK = 1046;
inline constexpr int IDC_HARDWARE_OK = 1047;
inline constexpr int IDC_FIRMWARE_OK = 1048;

// Controls of the advanced communication settings.
inline constexpr int IDC_ADV_PORT = 1001;
// Values 1001 and 1003 to 1007 in this group repeat the main form's. The two sets never share a
// template.
inline constexpr int IDC_ADV_RESET = 1003;
inline constexpr int IDC_ADV_BAUD = 1004;
inline constexpr int IDC_ADV_PARITY = 1005;
inline constexpr int IDC_ADV_STOP_BITS = 1006;
inline constexpr int IDC_ADV_DATA_BITS = 1007;
inline constexpr int IDC_ADV_OVERRIDE = 1008;
inline constexpr int IDC_ADV_ADDRESS = 1009;
inline constexpr int IDC_ADV_IRQ = 1010;

// Controls of the record view.
inline constexpr int IDC_REC_SELECTOR = 1016;
inline constexpr int IDC_REC_SPIN = 1017;
inline constexpr int IDC_REC_LENGTH = 1019;
inline constexpr int IDC_REC_CHECKSUM = 1021;
inline constexpr int IDC_REC_SLIDER = 1023;
inline constexpr int IDC_REC_REFRESH = 1024;
inline constexpr int IDC_REC_DATA = 1025;
inline constexpr int IDC_REC_OFFSET = 1029;
inline constexpr int IDC_REC_TYPE = 61447;

// Controls of the memory view.
inline constexpr int IDC_MEM_PAGE_SPIN = 1018;
inline constexpr int IDC_MEM_PAGE = 1020;
inline constexpr int IDC_MEM_GRID = 1026;
inline constexpr int IDC_MEM_ADDRESSES = 1027;
inline constexpr int IDC_MEM_GO_TO = 1028;
inline constexpr int IDC_MEM_SCROLL = 1029;  // shares its number, and so its tool tip, with the record view's offset
// The segment edit and its spin are adjacent here and in the template, where each spin follows its
// edit.
inline constexpr int IDC_MEM_SEGMENT = 1030;
inline constexpr int IDC_MEM_SEGMENT_SPIN = 1031;

// The program's commands.
inline constexpr int ID_ALLOW_ADVANCED = 32771;
// The program's own commands lie between 32771 and 32781, below the framework's numbers, which
// start at 57345.
inline constexpr int ID_ENABLE_HEX_EDITING = 32773;
inline constexpr int ID_ENABLE_TOOLTIPS = 32774;
inline constexpr int ID_VIEW_STATUS_LOG = 32775;
inline constexpr int ID_OVERRIDE_01 = 32778;
inline constexpr int ID_HELP_TOPICS = 32779;
inline constexpr int ID_OVERRIDE_02 = 32780;
inline constexpr int ID_SETTING_ID = 32781;

// Framework commands the resources name.
inline constexpr int ID_FILE_NEW = 57600;
// These must keep the framework's own values, since the framework handles the commands by number.
// For example, 57600 is 0xE100.
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_FILE_SEND_MAIL = 57612;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_HELP_INDEX = 57667;
inline constexpr int ID_CONTEXT_HELP = 57669;
inline constexpr int ID_HELP = 57670;
inline constexpr int ID_DEFAULT_HELP = 57671;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;
// Status bar indicator ids continue at 59137 (0xE701), after the framework's command block.
inline constexpr int ID_INDICATOR_CAPS = 59137;
inline constexpr int ID_INDICATOR_NUM = 59138;
inline constexpr int ID_INDICATOR_SCRL = 59139;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
// A string id, not a command: the framework's idle prompt shown in the status bar.
inline constexpr int AFX_IDS_IDLEMESSAGE = 57345;

}  // namespace res
