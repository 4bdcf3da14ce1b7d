#include "RegistryWriter.h"

#include "HostError.h"
#include "RecentLists.h"
#include "ShownText.h"
#include "TextConversion.h"
#include "ZRegistry.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const wchar_t* path, LSTATUS status) {
    throw HostFailure(what + " in HKEY_CURRENT_USER\\" + WideToUtf8(path) + ": " + SystemErrorText(status));
}

std::string Quoted(const std::wstring& name) {
    return name.empty() ? "the default value" : "\"" + ShownText(name) + "\"";
}

void RemoveOthers(HKEY key, const wchar_t* path, const KeySnapshot& current, const KeySnapshot& wanted) {
    for (const RegValue& value : current.values) {
        if (wanted.present && wanted.Find(value.name)) continue;
        const LSTATUS status = RegDeleteValueW(key, value.name.c_str());
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
            Fail("cannot remove " + Quoted(value.name), path, status);
        }
    }
}

}  // namespace

void WriteKey(HKEY root, const wchar_t* path, const KeySnapshot& given, KeyLifetime lifetime) {
    // Lookups in `wanted` need its values in order; a caller's list may not be.
    KeySnapshot wanted = given;
    SortValues(wanted);
    const KeySnapshot current = ReadKey(root, path);
    // A key that already holds what is wanted is not opened for writing, so
    // undoing a restore touches only what it changed.
    if (current == wanted) return;
    if (!wanted.present) {
        if (!current.present) return;
        HKEY opened = nullptr;
        LSTATUS status = RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &opened);
        if (status != ERROR_SUCCESS) Fail("cannot open the key", path, status);
        {
            const zvk::ZRegistry key(opened);
            RemoveOthers(key.Handle(), path, current, wanted);
        }
        // Fails when the key has subkeys, which are not the lists' to remove:
        // it then stays, emptied.
        status = RegDeleteKeyW(root, path);
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && !HasSubkeys(root, path)) {
            Fail("cannot remove the key", path, status);
        }
        return;
    }

    HKEY created = nullptr;
    const DWORD options = lifetime == KeyLifetime::Volatile ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE;
    LSTATUS status = RegCreateKeyExW(root, path, 0, nullptr, options, KEY_QUERY_VALUE | KEY_SET_VALUE,
                                     nullptr, &created, nullptr);
    if (status != ERROR_SUCCESS) Fail("cannot create the key", path, status);
    const zvk::ZRegistry key(created);
    for (const RegValue& value : wanted.values) {
        // Given text without its terminator, RegSetValueExW adds one when the
        // character after the data is zero ("NT does this", as Wine notes):
        // a non-zero character there keeps the bytes exactly as saved.
        const std::string data = value.data + "\xff\xff";
        status =
            RegSetValueExW(key.Handle(), value.name.c_str(), 0, value.type,
                           reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(value.data.size()));
        if (status != ERROR_SUCCESS) Fail("cannot write " + Quoted(value.name), path, status);
    }
    RemoveOthers(key.Handle(), path, current, wanted);
}

void WriteLists(HKEY root, const ListsSnapshot& wanted, KeyLifetime lifetime) {
    WriteKey(root, kRecentFileListKeyW, wanted.files, lifetime);
    WriteKey(root, kRecentFolderListKeyW, wanted.folders, lifetime);
}

bool HasSubkeys(HKEY root, const wchar_t* path) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return false;
    const zvk::ZRegistry key(opened);
    DWORD subkeys = 0;
    return RegQueryInfoKeyW(key.Handle(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           subkeys > 0;
}

ListsSnapshot WhatWritingLeaves(HKEY root, const ListsSnapshot& wanted) {
    ListsSnapshot left = wanted;
    if (!wanted.files.present && HasSubkeys(root, kRecentFileListKeyW)) left.files = KeySnapshot{true, {}};
    if (!wanted.folders.present && HasSubkeys(root, kRecentFolderListKeyW))
        left.folders = KeySnapshot{true, {}};
    return left;
}

void ReplaceLists(HKEY root, const ListsSnapshot& current, const ListsSnapshot& wanted) {
    const char* step = "the recent file list";
    try {
        WriteKey(root, kRecentFileListKeyW, wanted.files, KeyLifetime::Persistent);
        step = "the recent folder list";
        WriteKey(root, kRecentFolderListKeyW, wanted.folders, KeyLifetime::Persistent);
    } catch (const HostFailure& failure) {
        const std::string stopped = std::string("restoring ") + step + " failed: " + failure.what();
        try {
            WriteLists(root, current, KeyLifetime::Persistent);
        } catch (const HostFailure& again) {
            throw HostFailure(stopped + "; putting the lists back as they were failed too: " + again.what());
        }
        if (ReadLists(root) != current) {
            throw HostFailure(stopped + "; the lists do not read back as they were before the restore");
        }
        throw HostFailure(stopped + "; what had been changed was put back, so nothing was changed");
    }
}
