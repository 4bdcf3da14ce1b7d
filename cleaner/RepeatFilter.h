#pragma once

#include <string_view>
#include <unordered_set>

/// The rule for repeats in a list: an entry whose text equals, exactly (the
/// UTF-16 text; case counts), that of a survivor before it is dropped, so only
/// the first of equal entries survives. The command applies it, and
/// lumvane-host names the entries it drops.
///
/// Holds views of the survivors' texts, which must outlive it.
class RepeatFilter {
public:
    /// True when `path` repeats a survivor already kept.
    bool Repeats(std::wstring_view path) const { return _kept.contains(path); }
    /// Notes a survivor's text.
    void Keep(std::wstring_view path) { _kept.insert(path); }

private:
    std::unordered_set<std::wstring_view> _kept;
};
