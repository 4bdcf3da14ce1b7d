#pragma once

#include <windows.h>

/// This module, set once by the application object when the module is attached.
extern HINSTANCE g_hInst;
/// The event parameter last stored by OnEvents; 0 until the first store.
extern LPARAM g_lStoredParam;
