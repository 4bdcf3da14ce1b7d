#include "WinApp.h"

#include "ModuleState.h"

CWinApp::CWinApp(LPCSTR appName) noexcept : _appName(appName) {
    AfxGetModuleState()->_currentApp = this;
}

CWinApp::~CWinApp() {
    AFX_MODULE_STATE* state = AfxGetModuleState();
    if (state->_currentApp == this) state->_currentApp = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

CWinApp* AfxGetApp() noexcept {
    return AfxGetModuleState()->_currentApp;
}
