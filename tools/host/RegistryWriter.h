#pragma once

#include "RegistrySnapshot.h"

/// Whether keys the writer has to create survive the session.
enum class KeyLifetime { Persistent, Volatile };

/// Makes `path` below `root` hold exactly `wanted`'s values, each with its
/// type and bytes; values not in `wanted` are removed from that key only.
/// The saved values are all written before any other is removed, so a write
/// that fails half-way loses nothing that `wanted` holds. A `wanted` that is
/// not present removes the key's values and then the key itself (left in
/// place, empty, when it has subkeys). Throws HostFailure on the first
/// failure, saying which value or key.
void WriteKey(HKEY root, const wchar_t* path, const KeySnapshot& wanted, KeyLifetime lifetime);

/// Both list keys, file list first.
void WriteLists(HKEY root, const ListsSnapshot& wanted, KeyLifetime lifetime);

/// Whether the key at `path` below `root` exists and has subkeys.
bool HasSubkeys(HKEY root, const wchar_t* path);

/// What WriteLists(root, wanted) leaves: `wanted`, except that a key saved
/// as absent that now has subkeys stays, emptied of its values.
ListsSnapshot WhatWritingLeaves(HKEY root, const ListsSnapshot& wanted);

/// Makes both lists `wanted`, all or nothing: when a step fails, what was
/// already changed is written back to `current` (the lists as they stand
/// now). Throws HostFailure naming the failed step and its reason, and
/// whether putting the lists back worked.
void ReplaceLists(HKEY root, const ListsSnapshot& current, const ListsSnapshot& wanted);
