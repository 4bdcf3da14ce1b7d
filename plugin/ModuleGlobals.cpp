#include "ModuleGlobals.h"

HINSTANCE g_hInst = nullptr;
LPARAM g_lStoredParam = 0;
