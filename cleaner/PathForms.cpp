#include "PathForms.h"

#include <windows.h>

#include <algorithm>
#include <functional>

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.compare(0, std::char_traits<wchar_t>::length(prefix), prefix) == 0;
}

// "\\?\" (no normalisation) and "\\.\" (devices) name one place already.
bool HasVerbatimPrefix(const std::wstring& path) {
    return StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\");
}

// Offset of the `components`-th separator from `from` on, or the end.
std::size_t SkipComponents(const std::wstring& text, std::size_t from, int components) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (IsSeparator(text[i]) && --components == 0) return i;
    }
    return text.size();
}

bool IsUncRoot(const std::wstring& root) {
    return root.size() >= 2 && IsSeparator(root[0]) && IsSeparator(root[1]);
}

}  // namespace

bool IsDriveLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool SameTextIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

std::size_t RootHash(const std::wstring& root) {
    // The platform's non-linguistic upper case, as CompareStringOrdinal
    // ignores case. Were the two ever to disagree on a character, two names
    // of one place would only be asked as two places, never two places as one.
    std::wstring upper = root;
    if (!upper.empty()) {
        const int size = static_cast<int>(upper.size());
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, root.c_str(), size, upper.data(), size, nullptr,
                      nullptr, 0);
    }
    return std::hash<std::wstring>{}(upper);
}

std::wstring ReachabilityRoot(const std::wstring& path) {
    std::wstring rest = path;
    if (HasVerbatimPrefix(rest)) {
        rest.erase(0, 4);
        if (rest.size() >= 4 && SameTextIgnoringCase(rest.substr(0, 4), L"UNC\\"))
            rest = L"\\\\" + rest.substr(4);
    }
    if (IsUncRoot(rest)) {
        // "//server/share" and mixed forms name the place "\\server\share" does.
        std::wstring root = rest.substr(0, SkipComponents(rest, 2, 2));
        std::replace(root.begin(), root.end(), L'/', L'\\');
        return root;
    }
    if (rest.size() >= 2 && rest[1] == L':' && IsDriveLetter(rest[0])) return rest.substr(0, 2);
    return {};
}

std::wstring QueryPlace(const std::wstring& path) {
    return QueryPlace(path, ReachabilityRoot(path));
}

std::wstring QueryPlace(const std::wstring& path, const std::wstring& root) {
    // The server: one that does not answer holds its shares' queries alike.
    if (IsUncRoot(root)) return root.substr(0, SkipComponents(root, 2, 1));
    if (!root.empty()) return root;
    // "\\?\" or "\\.\" and the component after it.
    return path.substr(0, SkipComponents(path, 4, 1));
}

wchar_t DriveLetterOf(const std::wstring& path) {
    // "X:..." is read in place, the common case; prefixed forms go through the root.
    if (path.size() >= 2 && path[1] == L':') return IsDriveLetter(path[0]) ? path[0] : L'\0';
    const std::wstring root = ReachabilityRoot(path);
    return root.size() == 2 && root[1] == L':' ? root[0] : L'\0';
}

bool IsAbsolutePath(const std::wstring& path) {
    if (HasVerbatimPrefix(path)) return true;
    if (IsUncRoot(path)) return true;
    return path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]);
}

std::wstring QueryForm(const std::wstring& path) {
    if (path.size() < MAX_PATH || HasVerbatimPrefix(path)) return path;
    if (!IsAbsolutePath(path)) return {};
    // The "\\?\" form skips the platform's normalisation, so it is made from
    // the full path the platform would have made ("..", "/", trailing dots).
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return {};
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return {};
    full.resize(length);
    if (IsUncRoot(full)) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
