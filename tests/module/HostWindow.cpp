#include "HostWindow.h"

#include <doctest.h>

namespace testing {

namespace {

constexpr char kClassName[] = "LumvaneTestHostWindow";

void RegisterHostClass(WNDPROC windowProc) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    // Registered once per process; later calls find it there.
    if (!RegisterClassA(&windowClass)) REQUIRE(GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
}

}  // namespace

HostWindow::HostWindow() {
    RegisterHostClass(&WindowProc);
    _hwnd = CreateWindowExA(0, kClassName, "Lumvane test host", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr,
                            nullptr, GetModuleHandleA(nullptr), this);
    // Under Wine a missing X display shows only as error 1410 (class already exists) here.
    REQUIRE_MESSAGE(_hwnd != nullptr, "expected a host window, got error "
                                          << GetLastError() << " (under Wine: is DISPLAY an X server?)");
}

HostWindow::~HostWindow() {
    if (_hwnd) DestroyWindow(_hwnd);
}

LRESULT CALLBACK HostWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self && message >= 0x800 && message <= 0x8FF) {
        self->_received.push_back({message, wParam, lParam});
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace testing
