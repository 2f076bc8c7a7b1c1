// The application shell: the main window, the text entry dialog and the
// globals they hand to the display thread.
#pragma once

#include <windows.h>

constexpr int kDisplayTextSize = 1024;
constexpr int kTextEditId = 1000;

// Written by WinMain before the display thread starts, read by it afterwards.
extern HWND g_mainWindow;
extern char g_displayText[kDisplayTextSize];

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TextDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
