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
