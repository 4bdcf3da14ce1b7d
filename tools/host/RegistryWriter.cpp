#include "RegistryWriter.h"

#include "HostError.h"
#include "RecentLists.h"
#include "ShownText.h"
#include "SystemErrorText.h"
#include "TextConversion.h"
#include "ZRegistry.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const wchar_t* path, LSTATUS status) {
    throw HostFailure(what + " in HKEY_CURRENT_USER\\" + WideToUtf8(path) + ": " + SystemErrorText(status));
}

std::string Quoted(const std::wstring& name) {
    return name.empty() ? "the default value" : "\"" + ShownText(name) + "\"";
}

void RemoveOthers(zvk::ZRegistry& key, const wchar_t* path, const KeySnapshot& current,
                  const KeySnapshot& wanted) {
    for (const zvk::ZNamedValue& value : current.values) {
        if (wanted.present && wanted.Find(value.name)) continue;
        LSTATUS status = ERROR_SUCCESS;
        if (!key.DeleteValue(value.name.c_str(), &status) && status != ERROR_FILE_NOT_FOUND) {
            Fail("cannot remove " + Quoted(value.name), path, status);
        }
    }
}

/// Opens `path` below `root` for writing values, creating it and its absent
/// parents one level at a time, so that each key this call made is known.
/// The one place the writer creates keys.
zvk::ZRegistry CreateKeyPath(HKEY root, const wchar_t* path, KeyLifetime lifetime, CreatedKeys* created) {
    const DWORD options = lifetime == KeyLifetime::Volatile ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE;
    const std::wstring full = path;
    for (std::size_t end = full.find(L'\\');; end = full.find(L'\\', end + 1)) {
        const bool last = end == std::wstring::npos;
        const std::wstring level = last ? full : full.substr(0, end);
        zvk::ZRegistry key;
        zvk::ZKeyDisposition disposition = zvk::ZKeyDisposition::Opened;
        const LSTATUS status = zvk::ZRegistry::CreateSubKey(
            root, level.c_str(), last ? KEY_QUERY_VALUE | KEY_SET_VALUE : KEY_QUERY_VALUE, key, &disposition,
            options);
        if (status != ERROR_SUCCESS) Fail("cannot create the key", level.c_str(), status);
        if (created && disposition == zvk::ZKeyDisposition::Created) created->push_back(level);
        if (last) return key;
    }
}

/// What a key holds, as far as the writer cares.
struct KeyState {
    bool exists = false;
    bool readable = false;  ///< its counts below could be read
    DWORD subkeys = 0;
    DWORD values = 0;
    bool Empty() const { return exists && readable && subkeys == 0 && values == 0; }
};

KeyState StateOf(HKEY root, const wchar_t* path) {
    zvk::ZRegistry key;
    const LSTATUS status = zvk::ZRegistry::OpenSubKey(root, path, KEY_QUERY_VALUE, key);
    KeyState state;
    state.exists = status != ERROR_FILE_NOT_FOUND;
    if (status != ERROR_SUCCESS) return state;
    state.readable = key.CountContents(state.subkeys, state.values) == ERROR_SUCCESS;
    return state;
}

}  // namespace

std::vector<std::wstring> RemoveCreatedKeys(HKEY root, const CreatedKeys& created) {
    std::vector<std::wstring> stayed;
    for (auto key = created.rbegin(); key != created.rend(); ++key) {
        // Only an empty key: whatever another program put in it meanwhile is not ours.
        if (StateOf(root, key->c_str()).Empty()) zvk::ZRegistry::DeleteSubKey(root, key->c_str());
        if (StateOf(root, key->c_str()).exists) stayed.push_back(*key);
    }
    return stayed;
}

void WriteKey(HKEY root, const wchar_t* path, const KeySnapshot& given, KeyLifetime lifetime, WriteLog* log) {
    // Lookups in `wanted` need its values in order; a caller's list may not be.
    KeySnapshot wanted = given;
    SortValues(wanted);
    const KeySnapshot current = ReadKey(root, path);
    // A key that already holds what is wanted is not opened for writing, so
    // undoing a restore touches only what it changed.
    if (current == wanted) return;
    if (!wanted.present) {
        if (!current.present) return;
        {
            zvk::ZRegistry key;
            const LSTATUS opened =
                zvk::ZRegistry::OpenSubKey(root, path, KEY_QUERY_VALUE | KEY_SET_VALUE, key);
            if (opened != ERROR_SUCCESS) Fail("cannot open the key", path, opened);
            RemoveOthers(key, path, current, wanted);
        }
        // Fails when the key has subkeys, which are not the lists' to remove:
        // it then stays, emptied.
        const LSTATUS status = zvk::ZRegistry::DeleteSubKey(root, path);
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && !HasSubkeys(root, path)) {
            Fail("cannot remove the key", path, status);
        }
        return;
    }

    zvk::ZRegistry key = CreateKeyPath(root, path, lifetime, log ? &log->created : nullptr);
    for (const zvk::ZNamedValue& value : wanted.values) {
        // Exactly the bytes saved, also text saved without its terminator.
        const LSTATUS status = key.WriteValue(value.name.c_str(), value);
        if (status != ERROR_SUCCESS) Fail("cannot write " + Quoted(value.name), path, status);
        if (log && log->valueWritten) log->valueWritten();
    }
    RemoveOthers(key, path, current, wanted);
}

void WriteLists(HKEY root, const ListsSnapshot& wanted, KeyLifetime lifetime) {
    WriteKey(root, kRecentFileListKeyW, wanted.files, lifetime);
    WriteKey(root, kRecentFolderListKeyW, wanted.folders, lifetime);
}

bool HasSubkeys(HKEY root, const wchar_t* path) {
    const KeyState state = StateOf(root, path);
    return state.readable && state.subkeys > 0;
}

ListsSnapshot WhatWritingLeaves(HKEY root, const ListsSnapshot& wanted) {
    ListsSnapshot left = wanted;
    if (!wanted.files.present && HasSubkeys(root, kRecentFileListKeyW)) left.files = KeySnapshot{true, {}};
    if (!wanted.folders.present && HasSubkeys(root, kRecentFolderListKeyW))
        left.folders = KeySnapshot{true, {}};
    return left;
}

void ReplaceLists(HKEY root, const ListsSnapshot& current, const ListsSnapshot& wanted,
                  const std::function<void()>& valueWritten) {
    const char* step = "the recent file list";
    WriteLog log{{}, valueWritten};
    try {
        WriteKey(root, kRecentFileListKeyW, wanted.files, KeyLifetime::Persistent, &log);
        step = "the recent folder list";
        WriteKey(root, kRecentFolderListKeyW, wanted.folders, KeyLifetime::Persistent, &log);
    } catch (const std::exception& failure) {
        // A failed write or memory running out alike: put back what was changed.
        const std::string stopped = std::string("restoring ") + step + " failed: " + failure.what();
        std::vector<std::wstring> stayed;
        bool readsBack = false;
        try {
            WriteLists(root, current, KeyLifetime::Persistent);
            stayed = RemoveCreatedKeys(root, log.created);
            readsBack = ReadLists(root) == current;
        } catch (const std::exception& again) {
            throw ChangedThenFailed(stopped +
                                    "; putting the lists back as they were failed too: " + again.what());
        }
        if (!readsBack) {
            throw ChangedThenFailed(stopped + "; the lists do not read back as they were before the restore");
        }
        if (!stayed.empty()) {
            std::string keys;
            for (const std::wstring& key : stayed)
                keys += (keys.empty() ? "HKEY_CURRENT_USER\\" : ", HKEY_CURRENT_USER\\") + ShownText(key);
            throw ChangedThenFailed(stopped + "; the lists were put back, but keys the restore created " +
                                    "could not be removed (another program wrote to them meanwhile, or the " +
                                    "removal failed) and stay: " + keys);
        }
        throw HostFailure(stopped + "; what had been changed was put back, so nothing was changed");
    }
}
