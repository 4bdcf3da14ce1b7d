#include "text/SystemErrorText.h"

#include "text/ShownText.h"

std::wstring FilledInserts(const std::wstring& text) {
    // Messages fetched without arguments keep their inserts ("%1 is not a
    // valid Win32 application."): each becomes a neutral word, and the
    // escapes become what they stand for.
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const wchar_t next = text[++i];
        if (next >= L'1' && next <= L'9') {
            while (i + 1 < text.size() && text[i + 1] >= L'0' && text[i + 1] <= L'9') ++i;
            if (i + 1 < text.size() && text[i + 1] == L'!') {
                const std::size_t close = text.find(L'!', i + 2);
                if (close != std::wstring::npos) i = close;
            }
            out += L"it";
        } else if (next == L'n' || next == L'r' || next == L't') {
            out += L' ';
        } else if (next == L'0') {
            break;
        } else {
            out += next;  // %% %. %! %space
        }
    }
    return out;
}

Phrase SystemError(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = FilledInserts(std::wstring(buffer ? buffer : L"", length));
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    // A text of several lines reads as one; anything else that could drive a console is escaped.
    for (wchar_t& c : text) {
        if (c == L'\r' || c == L'\n') c = L' ';
    }
    std::string code = std::to_string(error);
    if (text.empty()) return Phrase{Message::SystemErrorCodeOnly, {{"code", std::move(code)}}};
    return Phrase{Message::SystemError, {{"text", ShownText(text)}, {"code", std::move(code)}}};
}
