// Numbers of the module's resources.
#pragma once

#define IDI_QUORBEL 101
#define IDR_MAINMENU 104
#define IDD_TEXTDIALOG 105
#define IDC_TEXT 1000
#define ID_FILE_EXIT 40001
#define ID_OPTIONS 40002

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
