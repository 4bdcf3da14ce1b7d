#include "Utf8Console.h"

#include "TextConversion.h"

Utf8Console::Utf8Console(DWORD standardHandle) noexcept : _handle(GetStdHandle(standardHandle)) {
    DWORD mode = 0;
    _isConsole = _handle && _handle != INVALID_HANDLE_VALUE && GetConsoleMode(_handle, &mode);
}

void Utf8Console::Write(std::string_view utf8) {
    if (utf8.empty() || !_handle || _handle == INVALID_HANDLE_VALUE) return;
    if (_isConsole) {
        const std::wstring wide = Utf8ToWide(utf8);
        DWORD written = 0;
        WriteConsoleW(_handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    // A pipe may take less than asked; a failed write (reader gone) ends it.
    while (!utf8.empty()) {
        DWORD written = 0;
        if (!WriteFile(_handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) ||
            !written) {
            return;
        }
        utf8.remove_prefix(written);
    }
}

Utf8Console& Out() {
    static Utf8Console out(STD_OUTPUT_HANDLE);
    return out;
}

Utf8Console& Err() {
    static Utf8Console err(STD_ERROR_HANDLE);
    return err;
}
