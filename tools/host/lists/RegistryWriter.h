#pragma once

#include "lists/RegistrySnapshot.h"

#include <functional>
#include <string>
#include <vector>

/// Whether keys the writer has to create survive the session.
enum class KeyLifetime { Persistent, Volatile };

/// The keys a writer created (RegCreateKeyExW said REG_CREATED_NEW_KEY), in
/// the order made, parents first.
using CreatedKeys = std::vector<std::wstring>;

/// What a writer reports as it goes.
struct WriteLog {
    CreatedKeys created;
    std::function<void()> valueWritten;  ///< called after each value written, when set
};

/// Makes `path` below `root` hold exactly `wanted`'s values, each with its
/// type and bytes; values not in `wanted` are removed from that key only.
/// The saved values are all written before any other is removed, so a write
/// that fails half-way loses nothing that `wanted` holds. A `wanted` that is
/// not present removes the key's values and then the key itself (left in
/// place, empty, when it has subkeys). Throws HostFailure on the first
/// failure, saying which value or key. Keys it creates on the way (the key,
/// and its parents when absent) are added to `log` when given.
void WriteKey(const ListsRoot& root, const wchar_t* path, const KeySnapshot& wanted, KeyLifetime lifetime,
              WriteLog* log = nullptr);

/// Removes the keys of `created` that are still empty, deepest first; the
/// paths of those that are not empty, and so stay.
std::vector<std::wstring> RemoveCreatedKeys(const ListsRoot& root, const CreatedKeys& created);

/// Both list keys, file list first.
void WriteLists(const ListsRoot& root, const ListsSnapshot& wanted, KeyLifetime lifetime);

/// Whether the key at `path` below `root` exists and has subkeys.
bool HasSubkeys(const ListsRoot& root, const wchar_t* path);

/// What WriteLists(root, wanted) leaves: `wanted`, except that a key saved
/// as absent that now has subkeys stays, emptied of its values.
ListsSnapshot WhatWritingLeaves(const ListsRoot& root, const ListsSnapshot& wanted);

/// Makes both lists `wanted`, all or nothing, from one read: `current` is
/// the lists as the caller read them (and saved them), and only values in it
/// are ever removed, so a value another program adds meanwhile survives.
/// Each key is read again just before it is written: one that is no longer
/// as `current` says is not touched, and what was already changed is put
/// back. When a step fails, what was already changed is written back to
/// `current` (again removing only what this call wrote) and the keys it
/// created are removed again. Throws HostFailure naming the failed step and
/// its reason when all was put back, ChangedThenFailed when putting back
/// failed too. `valueWritten`, when set, is called after each value written,
/// to show progress.
void ReplaceLists(const ListsRoot& root, const ListsSnapshot& current, const ListsSnapshot& wanted,
                  const std::function<void()>& valueWritten = {});
