#pragma once
// The system's headers for the Win32 backend, without the macros that would
// rename the window layer's own members (GetWindowText, MessageBox and the
// like): the backend calls the system's wide functions by their full names.

#include <windows.h>
#include <commctrl.h>

#undef GetWindowText
#undef SetWindowText
#undef MessageBox
#undef TranslateAccelerator
