#include "lists/RegistryWriter.h"

#include "text/HostError.h"
#include "text/ListNames.h"
#include "RecentListKeys.h"
#include "text/ShownText.h"
#include "text/SystemErrorText.h"
#include "ZRegistry.h"

#include <iterator>
#include <vector>

namespace {

/// "HKEY_CURRENT_USER\<path>", or the preview copy's name with the path.
std::string KeyShown(const ListsRoot& root, const wchar_t* path) {
    return ShownText(root.name) + "\\" + ShownText(path);
}

/// Fails with `what` ("cannot write {value} in {key}: {error}") of the key at `path`.
[[noreturn]] void Fail(Message what, const ListsRoot& root, const wchar_t* path, LSTATUS status,
                       std::vector<NamedPhrase> value = {}) {
    value.emplace_back("error", SystemError(status));
    throw HostFailure(Phrase{what, {{"key", KeyShown(root, path)}}, std::move(value)});
}

/// A value's name as a failure names it.
std::vector<NamedPhrase> Quoted(const std::wstring& name) {
    return {{"value", ValueNamed(ShownText(name))}};
}

/// Removes the values of `known` that `keep` does not hold; no other value,
/// whoever wrote it.
void RemoveKnown(zvk::ZRegistry& key, const ListsRoot& root, const wchar_t* path, const KeySnapshot& known,
                 const KeySnapshot& keep) {
    for (const zvk::ZNamedValue& value : known.values) {
        if (keep.present && keep.Find(value.name)) continue;
        LSTATUS status = ERROR_SUCCESS;
        if (!key.DeleteValue(value.name.c_str(), &status) && status != ERROR_FILE_NOT_FOUND) {
            Fail(Message::CannotRemoveValue, root, path, status, Quoted(value.name));
        }
    }
}

/// Opens `path` below `root` for writing values, creating it and its absent
/// parents one level at a time, so that each key this call made is known.
/// The one place the writer creates keys.
zvk::ZRegistry CreateKeyPath(const ListsRoot& root, const wchar_t* path, KeyLifetime lifetime,
                             CreatedKeys* created) {
    const DWORD options = lifetime == KeyLifetime::Volatile ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE;
    const std::wstring full = path;
    for (std::size_t end = full.find(L'\\');; end = full.find(L'\\', end + 1)) {
        const bool last = end == std::wstring::npos;
        const std::wstring level = last ? full : full.substr(0, end);
        zvk::ZRegistry key;
        zvk::ZKeyDisposition disposition = zvk::ZKeyDisposition::Opened;
        const LSTATUS status = zvk::ZRegistry::CreateSubKey(
            root.key, level.c_str(), last ? KEY_QUERY_VALUE | KEY_SET_VALUE : KEY_QUERY_VALUE, key,
            &disposition, options);
        if (status != ERROR_SUCCESS) Fail(Message::CannotCreateKey, root, level.c_str(), status);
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

/// Makes the key at `path` go from `known` to `wanted`: every wanted value
/// written, then the values of `known` that `wanted` lacks removed. A
/// `wanted` that is absent removes the key too, unless something is left in
/// it (subkeys, or a value another program wrote meanwhile).
void WriteOver(const ListsRoot& root, const wchar_t* path, const KeySnapshot& known, const KeySnapshot& given,
               KeyLifetime lifetime, WriteLog* log) {
    // Lookups in `wanted` need its values in order; a caller's list may not be.
    KeySnapshot wanted = given;
    SortValues(wanted);
    // A key that already holds what is wanted is not opened for writing, so
    // undoing a restore touches only what it changed.
    if (known == wanted) return;
    if (!wanted.present) {
        if (!known.present) return;
        {
            zvk::ZRegistry key;
            const LSTATUS opened =
                zvk::ZRegistry::OpenSubKey(root.key, path, KEY_QUERY_VALUE | KEY_SET_VALUE, key);
            if (opened == ERROR_FILE_NOT_FOUND) return;
            if (opened != ERROR_SUCCESS) Fail(Message::CannotOpenKey, root, path, opened);
            RemoveKnown(key, root, path, known, wanted);
        }
        // Removing a key takes its values with it: only an empty one goes.
        // One with subkeys, which are not the lists' to remove, stays, emptied.
        if (!StateOf(root.key, path).Empty()) return;
        const LSTATUS status = zvk::ZRegistry::DeleteSubKey(root.key, path);
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && !HasSubkeys(root, path)) {
            Fail(Message::CannotRemoveKey, root, path, status);
        }
        return;
    }

    zvk::ZRegistry key = CreateKeyPath(root, path, lifetime, log ? &log->created : nullptr);
    for (const zvk::ZNamedValue& value : wanted.values) {
        // Exactly the bytes saved, also text saved without its terminator.
        const LSTATUS status = key.WriteValue(value.name.c_str(), value);
        if (status != ERROR_SUCCESS) Fail(Message::CannotWriteValue, root, path, status, Quoted(value.name));
        if (log && log->valueWritten) log->valueWritten();
    }
    RemoveKnown(key, root, path, known, wanted);
}

/// The first difference between two reads of one key, for a message.
Phrase FirstDifference(const KeySnapshot& was, const KeySnapshot& now) {
    if (was.present != now.present)
        return Phrase{now.present ? Message::KeyWasCreated : Message::KeyWasRemoved, {}};
    for (const zvk::ZNamedValue& value : now.values) {
        const zvk::ZNamedValue* before = was.Find(value.name);
        if (!before) return Phrase{Message::ValueAdded, {}, Quoted(value.name)};
        if (!SameData(*before, value)) return Phrase{Message::ValueChanged, {}, Quoted(value.name)};
    }
    for (const zvk::ZNamedValue& value : was.values) {
        if (!now.Find(value.name)) return Phrase{Message::ValueRemoved, {}, Quoted(value.name)};
    }
    return Phrase{Message::ValuesRenamed, {}};
}

/// One list key as a restore sees it: as read and saved, as wanted, and
/// whether this restore has begun to write it.
struct KeyReplacement {
    const wchar_t* path;
    const KeySnapshot& known;
    const KeySnapshot& wanted;
    bool touched = false;
};

/// WriteOver from `known`, after reading the key again: one no longer as
/// `known` says is left untouched (HostFailure).
void Replace(const ListsRoot& root, KeyReplacement& key, WriteLog& log) {
    const KeySnapshot now = ReadKey(root, key.path);
    if (now != key.known) {
        throw HostFailure(
            Phrase{Message::ChangedSinceRead, {}, {{"difference", FirstDifference(key.known, now)}}});
    }
    key.touched = true;
    WriteOver(root, key.path, key.known, key.wanted, KeyLifetime::Persistent, &log);
}

/// Whether `now` holds what `key.known` held again: each of its values with
/// its data, and none of those the restore wrote that it lacks. A value of
/// neither is another program's, written meanwhile, and does not count.
bool IsPutBack(const KeySnapshot& now, const KeyReplacement& key) {
    if (key.known.present && !now.present) return false;
    for (const zvk::ZNamedValue& value : key.known.values) {
        const zvk::ZNamedValue* found = now.Find(value.name);
        if (!found || !SameData(*found, value)) return false;
    }
    for (const zvk::ZNamedValue& value : key.wanted.values) {
        if (!key.known.Find(value.name) && now.Find(value.name)) return false;
    }
    return true;
}

/// Puts a key this restore began to write back to `known`, removing only
/// the values it wrote that `known` lacks; whether it reads back so.
bool PutBack(const ListsRoot& root, const KeyReplacement& key) {
    if (!key.touched) return true;
    if (IsPutBack(ReadKey(root, key.path), key)) return true;
    KeySnapshot ours = key.wanted;
    SortValues(ours);
    WriteOver(root, key.path, ours, key.known, KeyLifetime::Persistent, nullptr);
    return IsPutBack(ReadKey(root, key.path), key);
}

}  // namespace

std::vector<std::wstring> RemoveCreatedKeys(const ListsRoot& root, const CreatedKeys& created) {
    std::vector<std::wstring> stayed;
    for (auto key = created.rbegin(); key != created.rend(); ++key) {
        // Only an empty key: whatever another program put in it meanwhile is not ours.
        if (StateOf(root.key, key->c_str()).Empty()) zvk::ZRegistry::DeleteSubKey(root.key, key->c_str());
        if (StateOf(root.key, key->c_str()).exists) stayed.push_back(*key);
    }
    return stayed;
}

void WriteKey(const ListsRoot& root, const wchar_t* path, const KeySnapshot& wanted, KeyLifetime lifetime,
              WriteLog* log) {
    WriteOver(root, path, ReadKey(root, path), wanted, lifetime, log);
}

void WriteLists(const ListsRoot& root, const ListsSnapshot& wanted, KeyLifetime lifetime) {
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list)
        WriteKey(root, kRecentLists[list].key, wanted[list], lifetime);
}

bool HasSubkeys(const ListsRoot& root, const wchar_t* path) {
    const KeyState state = StateOf(root.key, path);
    return state.readable && state.subkeys > 0;
}

ListsSnapshot WhatWritingLeaves(const ListsRoot& root, const ListsSnapshot& wanted) {
    ListsSnapshot left = wanted;
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list) {
        if (!wanted[list].present && HasSubkeys(root, kRecentLists[list].key))
            left[list] = KeySnapshot{true, {}};
    }
    return left;
}

void ReplaceLists(const ListsRoot& root, const ListsSnapshot& current, const ListsSnapshot& wanted,
                  const std::function<void()>& valueWritten) {
    std::vector<KeyReplacement> replacements;
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list)
        replacements.push_back(KeyReplacement{kRecentLists[list].key, current[list], wanted[list]});
    std::size_t step = 0;
    WriteLog log{{}, valueWritten};
    try {
        for (; step < replacements.size(); ++step) Replace(root, replacements[step], log);
    } catch (const std::exception& failure) {
        // A failed write, a list changed meanwhile or memory running out
        // alike: put back what was changed. A key not yet written is not
        // this restore's to judge.
        const Phrase stopped{
            Message::RestoringListFailed, {}, {{"list", ListNamed(step)}, {"failure", PhraseOf(failure)}}};
        std::vector<std::wstring> stayed;
        bool readsBack = true;
        try {
            for (KeyReplacement& key : replacements) readsBack = PutBack(root, key) && readsBack;
            stayed = RemoveCreatedKeys(root, log.created);
        } catch (const std::exception& again) {
            throw ChangedThenFailed(
                Phrase{Message::PutBackFailedToo, {}, {{"stopped", stopped}, {"failure", PhraseOf(again)}}});
        }
        if (!readsBack)
            throw ChangedThenFailed(Phrase{Message::NotReadBackAsBefore, {}, {{"stopped", stopped}}});
        if (!stayed.empty()) {
            std::vector<Phrase> keys;
            keys.reserve(stayed.size());
            for (const std::wstring& key : stayed)
                keys.push_back(Phrase{Message::AsGiven, {{"text", KeyShown(root, key.c_str())}}});
            throw ChangedThenFailed(
                Phrase{Message::CreatedKeysStay,
                       {},
                       {{"stopped", stopped}, {"keys", Series(keys, Message::SeriesComma)}}});
        }
        if (!replacements.front().touched) throw HostFailure(stopped);
        throw HostFailure(stopped, ListsLeft::PutBack);
    }
}
