#include "LumvaneApp.h"

#include "ModuleGlobals.h"

CLumvaneApp::CLumvaneApp() noexcept : CWinApp(nullptr) {}

BOOL CLumvaneApp::InitInstance() {
    g_hInst = _hInstance;
    return CWinApp::InitInstance();
}

CLumvaneApp theApp;
