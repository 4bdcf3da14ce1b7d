#pragma once

/// True when a drive letter names a local fixed disk or RAM disk: the places
/// that have query slots of their own (SlotPool::LocalDisks). Everything else
/// (a network, removable or optical drive, a letter of unknown type or with no
/// volume) may keep a query waiting for the network or for a drive to spin up,
/// and is asked as the servers are.
///
/// Asks GetDriveTypeW, which can itself take seconds for a letter mapped to a
/// server that is gone: only ever called on a query thread.
bool IsLocalDisk(wchar_t letter) noexcept;
