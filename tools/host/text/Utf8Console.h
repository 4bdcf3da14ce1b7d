#pragma once

#include <windows.h>

#include <string_view>

/// Writes UTF-8 text to a standard handle so it reads correctly wherever it
/// goes: a console gets it as UTF-16 (WriteConsoleW, whatever the console's
/// code page); a file or pipe gets it in the console's output code page
/// (GetConsoleOutputCP), what that page cannot spell escaped, as the
/// system's own tools write there; with no console at all, the UTF-8 bytes
/// unchanged. The code page is read when the stream is first used.
class Utf8Console {
public:
    explicit Utf8Console(DWORD standardHandle) noexcept;
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

    void Write(std::string_view utf8);
    /// The code page a file or pipe gets; 0 for a console, or no console
    /// at all (UTF-16 or UTF-8: every language is spelled).
    UINT CodePage() const noexcept { return _codePage; }
    Utf8Console& operator<<(std::string_view utf8) {
        Write(utf8);
        return *this;
    }

private:
    void WriteAll(std::string_view bytes);

    HANDLE _handle;
    bool _isConsole;
    UINT _codePage;
};

/// The tool's two streams.
Utf8Console& Out();
Utf8Console& Err();
