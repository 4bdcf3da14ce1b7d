#include "module/VersionBlock.h"

#include <windows.h>

#include <vector>

std::optional<std::wstring> VersionString(const std::wstring& path, const wchar_t* key) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (!size) return std::nullopt;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return std::nullopt;
    void* found = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &found, &length) || length < 4)
        return std::nullopt;
    const auto* language = static_cast<const WORD*>(found);
    std::wstring query = L"\\StringFileInfo\\";
    for (const WORD part : {language[0], language[1]})
        for (int shift = 12; shift >= 0; shift -= 4) query += L"0123456789abcdef"[(part >> shift) & 0xF];
    query += L"\\";
    query += key;
    if (!VerQueryValueW(block.data(), query.c_str(), &found, &length) || !found) return std::nullopt;
    const auto* text = static_cast<const wchar_t*>(found);
    std::wstring value(text, length);
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    return value;
}
