#include "text/Utf8Console.h"

#include "text/CodePageText.h"
#include "text/TextConversion.h"

#include <string>

Utf8Console::Utf8Console(DWORD standardHandle) noexcept : _handle(GetStdHandle(standardHandle)) {
    DWORD mode = 0;
    _isConsole = _handle && _handle != INVALID_HANDLE_VALUE && GetConsoleMode(_handle, &mode);
    // 0 when the process has no console at all (a service, CI): then UTF-8.
    _codePage = _isConsole ? 0 : GetConsoleOutputCP();
}

void Utf8Console::Write(std::string_view utf8) {
    if (utf8.empty() || !_handle || _handle == INVALID_HANDLE_VALUE) return;
    if (_isConsole) {
        const std::wstring wide = Utf8ToWide(utf8);
        DWORD written = 0;
        WriteConsoleW(_handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    // What "cmd /c type" and "more" in that console read it in, as the system's own tools write.
    if (_codePage != 0 && _codePage != CP_UTF8) {
        const std::string bytes = InCodePage(Utf8ToWide(utf8), _codePage);
        WriteAll(bytes);
        return;
    }
    WriteAll(utf8);
}

void Utf8Console::WriteAll(std::string_view bytes) {
    // A pipe may take less than asked; a failed write (reader gone) ends it.
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(_handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            !written) {
            return;
        }
        bytes.remove_prefix(written);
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
