#include "GeneratedLists.h"

#include "RecentListKeys.h"
#include "ZRegistry.h"

#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

namespace bench {

namespace {

// Spreads `percent` dead entries evenly: entry i is dead when the running
// count of dead entries steps up at i.
bool IsDead(int index, int percent) {
    return (index + 1) * percent / 100 != index * percent / 100;
}

GeneratedList MakeList(const GeneratedPaths& paths, EntryKind kind, int count, int deadPercent) {
    if (count > paths.Capacity()) throw std::logic_error("more entries than generated paths");
    GeneratedList list;
    for (int index = 0; index < count; ++index) {
        if (IsDead(index, deadPercent)) {
            list.entries.push_back(paths.Missing(kind, index));
        } else {
            list.entries.push_back(paths.Existing(kind, index));
            list.survivors.push_back(list.entries.back());
        }
    }
    return list;
}

// The generated paths and value names are plain ASCII, so widening each
// character gives their UTF-16.
std::wstring Wide(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}
std::string Narrow(const std::wstring& ascii) {
    std::string narrow;
    for (wchar_t c : ascii) narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

void StoreList(HKEY root, const wchar_t* keyPath, const std::vector<std::string>& entries) {
    zvk::ZRegistry::DeleteTree(root, keyPath);
    zvk::ZRegistry key;
    LSTATUS status =
        zvk::ZRegistry::CreateSubKey(root, keyPath, KEY_ALL_ACCESS, key, nullptr, REG_OPTION_VOLATILE);
    if (status != ERROR_SUCCESS) {
        throw std::runtime_error("creating " + Narrow(keyPath) + " failed with error " +
                                 std::to_string(status));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::wstring name = L"File" + std::to_wstring(i + 1);
        if (!key.WriteString(name.c_str(), Wide(entries[i]))) {
            throw std::runtime_error("filling " + Narrow(keyPath) + " failed");
        }
    }
}

/// The list's values by name, as stored.
std::map<std::wstring, zvk::ZRegistryValue> ReadValues(HKEY root, const wchar_t* keyPath) {
    std::map<std::wstring, zvk::ZRegistryValue> values;
    zvk::ZRegistry key;
    std::vector<zvk::ZNamedValue> read;
    if (zvk::ZRegistry::OpenSubKey(root, keyPath, KEY_QUERY_VALUE, key) != ERROR_SUCCESS ||
        key.ReadValues(read) != ERROR_SUCCESS)
        return values;
    for (const zvk::ZNamedValue& value : read) values[value.name] = value;
    return values;
}

std::string StoredText(const zvk::ZRegistryValue& value) {
    std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), value.data.data(), text.size() * sizeof(wchar_t));
    return Narrow(text);
}

std::string ListDifference(HKEY root, const wchar_t* keyPath, const std::vector<std::string>& survivors) {
    std::map<std::wstring, zvk::ZRegistryValue> values = ReadValues(root, keyPath);
    const std::string list = Narrow(keyPath) + ": expected ";
    for (std::size_t i = 0; i < survivors.size(); ++i) {
        const std::string name = "File" + std::to_string(i + 1);
        const auto found = values.find(Wide(name));
        if (found == values.end()) return list + name + ", got none";
        const std::string text = StoredText(found->second);
        if (found->second.type != REG_SZ || text != survivors[i] + '\0') {
            return std::string(list)
                .append(name)
                .append(" = REG_SZ \"")
                .append(survivors[i])
                .append("\", got type ")
                .append(std::to_string(found->second.type))
                .append(" \"")
                .append(text.c_str())
                .append("\"");
        }
        values.erase(found);
    }
    if (!values.empty()) {
        return list + std::to_string(survivors.size()) + " values, got " + Narrow(values.begin()->first) +
               " beyond them";
    }
    return {};
}

// Empty when the list holds File1...FileK, each REG_SZ and one of the entries,
// and every survivor among them: what a pass that could not judge everything
// leaves, or one whose write-back stopped at the editor's bound (the
// survivors moved up so far, then the rest as it stood, some of it twice).
std::string PartialDifference(HKEY root, const wchar_t* keyPath, const GeneratedList& generated) {
    std::map<std::wstring, zvk::ZRegistryValue> values = ReadValues(root, keyPath);
    const std::string list = Narrow(keyPath) + ": ";
    std::set<std::string> entries(generated.entries.begin(), generated.entries.end());
    std::set<std::string> kept;
    for (int position = 1;; ++position) {
        const auto found = values.find(Wide("File" + std::to_string(position)));
        if (found == values.end()) break;
        std::string text = StoredText(found->second);
        if (found->second.type != REG_SZ || text.empty() || text.back() != '\0')
            return list + "File" + std::to_string(position) + " is not as stored";
        text.pop_back();
        if (entries.count(text) == 0)
            return list + "File" + std::to_string(position) + " is no entry of the list";
        kept.insert(text);
        values.erase(found);
    }
    for (const std::string& survivor : generated.survivors) {
        if (kept.count(survivor) == 0)
            return std::string(list).append("the live entry \"").append(survivor).append("\" is gone");
    }
    if (!values.empty()) return list + "got " + Narrow(values.begin()->first) + " beyond the list";
    return {};
}

}  // namespace

RecentLists::RecentLists(const GeneratedPaths& paths, int entryCount, int deadShare)
    : count(entryCount),
      deadPercent(deadShare),
      files(MakeList(paths, EntryKind::File, entryCount, deadShare)),
      folders(MakeList(paths, EntryKind::Folder, entryCount, deadShare)) {}

void StoreLists(HKEY root, const RecentLists& lists) {
    StoreList(root, kRecentFileListKeyW, lists.files.entries);
    StoreList(root, kRecentFolderListKeyW, lists.folders.entries);
}

std::string DifferenceFromSurvivors(HKEY root, const RecentLists& lists) {
    std::string difference = ListDifference(root, kRecentFileListKeyW, lists.files.survivors);
    if (difference.empty()) difference = ListDifference(root, kRecentFolderListKeyW, lists.folders.survivors);
    return difference;
}

}  // namespace bench

namespace bench {

std::string DifferenceFromPartialPass(HKEY root, const RecentLists& lists) {
    std::string difference = PartialDifference(root, kRecentFileListKeyW, lists.files);
    if (difference.empty()) difference = PartialDifference(root, kRecentFolderListKeyW, lists.folders);
    return difference;
}

}  // namespace bench
