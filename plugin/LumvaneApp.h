#pragma once

#include "WinApp.h"

/// The module's application object; its only work is recording the module's
/// instance handle in g_hInst at attach.
class CLumvaneApp : public CWinApp {
public:
    CLumvaneApp() noexcept;
    BOOL InitInstance() override;
};
