#pragma once

#include <windows.h>

#include <vector>

namespace testing {

/// A message the host window received.
struct ReceivedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

/// A real top-level window standing in for the editor's, recording the
/// messages in the plug-in's range (0x800 to 0x8FF) sent to it.
class HostWindow {
public:
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND Handle() const noexcept { return _hwnd; }
    const std::vector<ReceivedMessage>& Received() const noexcept { return _received; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND _hwnd = nullptr;
    std::vector<ReceivedMessage> _received;
};

}  // namespace testing
