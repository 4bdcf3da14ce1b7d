#include "RecentLists.h"

#include "RecentListCleaner.h"
#include "ZRegistry.h"

#include <map>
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

void StoreList(HKEY root, const char* keyPath, const std::vector<std::string>& entries) {
    RegDeleteTreeA(root, keyPath);
    HKEY created = nullptr;
    LSTATUS status = RegCreateKeyExA(root, keyPath, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                     &created, nullptr);
    if (status != ERROR_SUCCESS) {
        throw std::runtime_error(std::string("creating ") + keyPath + " failed with error " +
                                 std::to_string(status));
    }
    const zvk::ZRegistry key(created);
    for (std::size_t i = 0; i < entries.size() && status == ERROR_SUCCESS; ++i) {
        const std::string name = "File" + std::to_string(i + 1);
        status = RegSetValueExA(key.Handle(), name.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(entries[i].c_str()),
                                static_cast<DWORD>(entries[i].size() + 1));
    }
    if (status != ERROR_SUCCESS) {
        throw std::runtime_error(std::string("filling ") + keyPath + " failed with error " +
                                 std::to_string(status));
    }
}

struct StoredValue {
    DWORD type = REG_NONE;
    std::string bytes;
};

std::map<std::string, StoredValue> ReadValues(HKEY root, const char* keyPath) {
    std::map<std::string, StoredValue> values;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, keyPath, 0, KEY_READ, &opened) != ERROR_SUCCESS) return values;
    const zvk::ZRegistry key(opened);
    char name[256];
    std::vector<char> data(std::size_t{64} * 1024);
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = sizeof name;
        DWORD dataLength = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        if (RegEnumValueA(key.Handle(), index, name, &nameLength, nullptr, &type,
                          reinterpret_cast<BYTE*>(data.data()), &dataLength) != ERROR_SUCCESS) {
            break;
        }
        values[std::string(name, nameLength)] = {type, std::string(data.data(), dataLength)};
    }
    return values;
}

std::string ListDifference(HKEY root, const char* keyPath, const std::vector<std::string>& survivors) {
    std::map<std::string, StoredValue> values = ReadValues(root, keyPath);
    for (std::size_t i = 0; i < survivors.size(); ++i) {
        const std::string name = "File" + std::to_string(i + 1);
        const auto found = values.find(name);
        if (found == values.end()) return std::string(keyPath) + ": expected " + name + ", got none";
        if (found->second.type != REG_SZ || found->second.bytes != survivors[i] + '\0') {
            return std::string(keyPath) + ": expected " + name + " = REG_SZ \"" + survivors[i] +
                   "\", got type " + std::to_string(found->second.type) + " \"" +
                   found->second.bytes.c_str() + "\"";
        }
        values.erase(found);
    }
    if (!values.empty()) {
        return std::string(keyPath) + ": expected " + std::to_string(survivors.size()) + " values, got " +
               values.begin()->first + " beyond them";
    }
    return {};
}

}  // namespace

RecentLists::RecentLists(const GeneratedPaths& paths, int entryCount, int deadShare)
    : count(entryCount),
      deadPercent(deadShare),
      files(MakeList(paths, EntryKind::File, entryCount, deadShare)),
      folders(MakeList(paths, EntryKind::Folder, entryCount, deadShare)) {}

void StoreLists(HKEY root, const RecentLists& lists) {
    StoreList(root, kRecentFileListKey, lists.files.entries);
    StoreList(root, kRecentFolderListKey, lists.folders.entries);
}

std::string DifferenceFromSurvivors(HKEY root, const RecentLists& lists) {
    std::string difference = ListDifference(root, kRecentFileListKey, lists.files.survivors);
    if (difference.empty()) difference = ListDifference(root, kRecentFolderListKey, lists.folders.survivors);
    return difference;
}

}  // namespace bench
