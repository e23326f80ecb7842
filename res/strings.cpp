/*
 * Holds the program's built-in text as one constant table of resource ID and string pairs, grouped
 * as the form's tool tips, command prompts and status bar indicators. Strings() is the only way
 * out of this file: it returns the table built from the array, so callers look texts up by ID
 * through platform::StringTable. The IDs come from the resources header; this file only pairs them
 * with their text.
 */
#include "res/resources.h"

namespace res {

using platform::StringEntry;

namespace {

// The three update buttons share one tool tip, and ID_FILE_MRU_FILE1 plus 0 to 3 give the four
// recent-file slots that InitInstance's LoadStdProfileSettings(4) asks for.
constexpr StringEntry kStrings[] = {
    {IDS_OLE_INIT_FAILED, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {ID_INDICATOR_PORT, "PORT INACTIVE"},
    {IDR_MAINFRAME,
     "TalvexUpdate V.2.2a\n\nTalvexHex\nTalvexUpdate Hex Files (*.hex)\n.hex\nTalvexUpdate.HexDocument\nTalvexUpdate Hex "
     "File"},

    // Tool tips of the main form's controls.
    {IDC_ADVANCED, "Open the dialog box to set advanced communication options."},
    {IDC_ACTIVATE_PORT, "Test and connect to/disconnect from the selected Comm port"},
    {IDC_TEST_HEX, "Test the checksums of the loaded Hex file"},
    {IDC_VIEW_RECORDS, "View individual records in the Hex file"},
    {IDC_VIEW_MEMORY, "View the memory map the hex file will generate"},
    {IDC_LOAD_HEX, "Load a new TalvexUpdate file"},
    {IDC_CANCEL, "Cancels a time-consuming action"},
    {IDC_UPDATE_CONSOLE, "Upload a TalvexUpdate Hex file to a Talvex Unit"},
    {IDC_UPDATE_MATRIX, "Upload a TalvexUpdate Hex file to a Talvex Unit"},
    {IDC_UPDATE_DEVICE, "Upload a TalvexUpdate Hex file to a Talvex Unit"},
    {IDC_SEND_UNFORMATTED, "Send hex file directly to port unformatted"},

    // Tool tips of the record view.
    {IDC_REC_SELECTOR, "Type or select a record to view"},
    {IDC_REC_SPIN, "Increment/Decrement the record being viewed"},
    {IDC_REC_LENGTH, "Number of data bytes in the record"},
    {IDC_REC_CHECKSUM, "Checksum of record"},
    {IDC_REC_SLIDER, "Scroll through records"},
    {IDC_REC_REFRESH, "Refresh the record shown below"},
    {IDC_REC_DATA, "Data bytes in the record"},
    {IDC_REC_OFFSET, "Start address of data in the record"},

    // Tool tips of the memory view (its scroll bar shares 1029 with the record view).
    {IDC_MEM_PAGE_SPIN, "Increment/Decrement the page number"},
    {IDC_MEM_PAGE, "Enter a page (0x00XX00) to display"},
    {IDC_MEM_GRID, "Memory map of specified region"},
    {IDC_MEM_ADDRESSES, "Addresses of displayed memory region"},
    {IDC_MEM_GO_TO, "Jump to selected region"},
    {IDC_MEM_SEGMENT, "Enter a segment (0xXX0000) to display"},
    {IDC_MEM_SEGMENT_SPIN, "Increment/Decrement the segment number"},

    // Command prompts: the status bar prompt, then after "\n" the tool tip.
    {ID_ENABLE_TOOLTIPS, "Enables or disables the pop-up tips when the cursor is on active controls"},
    {ID_SETTING_ID, "Setting ID"},
    {AFX_IDS_IDLEMESSAGE, "For Help, press F1"},
    {ID_FILE_NEW, "Create a new document"},
    {ID_FILE_OPEN, "Open an existing document\nOpen"},
    {ID_FILE_SAVE, "Save the active document\nSave"},
    {ID_FILE_PRINT, "Print the active document\nPrint"},
    {ID_FILE_SEND_MAIL, "Send the active document through electronic mail"},
    {ID_FILE_MRU_FILE1, "Open this document"},
    {ID_FILE_MRU_FILE1 + 1, "Open this document"},
    {ID_FILE_MRU_FILE1 + 2, "Open this document"},
    {ID_FILE_MRU_FILE1 + 3, "Open this document"},
    {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
    {ID_EDIT_UNDO, "Undo the last action"},
    {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
    {ID_APP_EXIT, "Quit the application; prompts to save documents"},
    {ID_HELP_INDEX, "List Help topics"},
    {ID_NEXT_PANE, "Switch to the next window pane"},
    {ID_PREV_PANE, "Switch back to the previous window pane"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar"},

    // Status bar indicators.
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
};

// Built at compile time over the array, with static storage in an unnamed namespace, so the
// reference Strings() hands out stays valid for the whole run.
constexpr platform::StringTable kStringTable{kStrings};

}  // namespace

// The application constructor dereferences the lookup of IDR_MAINFRAME without a check, so that
// entry must stay in the table; its text holds several fields separated by '\n', some of them
// empty.
const platform::StringTable& Strings() { return kStringTable; }

}  // namespace res
