#pragma once

#include "ScratchRegistry.h"
#include "TempFolder.h"

#include <optional>
#include <string>
#include <vector>

namespace testing {

/// A pass whose outcome is checked, not its wait: a deadline far off, so that
/// on a loaded machine no answer or write-back is left to a later pass. The
/// editor's own bound has tests of its own.
void CleanJudgingEverything();

/// HKEY_CURRENT_USER redirected to a scratch key, and a temporary folder with
/// a.txt, b.txt, c.txt, a code page 932 name (0x95 0x5C: its trail byte is
/// '\'), and the folders d1 and d2. Names starting with "gone" do not exist.
class ListFixture {
public:
    ListFixture();

    /// Full path of a name in the temporary folder.
    std::string At(const std::string& name) const { return _folder.Join(name); }
    /// A REG_SZ value naming `At(name)`.
    zvk::ZRegistryValue Entry(const std::string& name) const { return StringValue(At(name)); }

    /// Sets a list key's values; nullopt removes the key.
    void SetList(const char* keyPath, const std::optional<ValueMap>& values) const;
    /// A list key's values; nullopt when the key is missing.
    std::optional<ValueMap> GetList(const char* keyPath) const;

    /// The same two with the value bytes as stored (UTF-16 for text values).
    void SetWideList(const char* keyPath, const ValueMap& values) const;
    std::optional<ValueMap> GetWideList(const char* keyPath) const;

    /// The entries File1, File2, ... up to the first missing one, as texts.
    std::vector<std::string> ReadableEntries(const char* keyPath) const;

    static constexpr char kJapaneseName[] = "\x95\x5C.txt";

private:
    RedirectedCurrentUser _currentUser;
    TempFolder _folder;
};

/// "File1"="...", one per line, for failure messages.
std::string Describe(const std::optional<ValueMap>& values);

/// File1..FileN from `entries`.
ValueMap Numbered(const std::vector<zvk::ZRegistryValue>& entries);

}  // namespace testing
