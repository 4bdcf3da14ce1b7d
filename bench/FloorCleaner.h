#pragma once

namespace bench {

/// The floor the command is measured against: the least platform work that
/// leaves both recent lists below HKEY_CURRENT_USER as the command leaves
/// them. Per entry one wide value query (a second only for a value that does
/// not fit a path of MAX_PATH characters) and one wide attribute query; per
/// drive and run one drive-type question (a command that must not wait on a
/// server or a slow drive needs to know which disks are local); per pass one
/// query of a drive's root once an entry on it is not found (without
/// it nothing on a drive may be dropped: the drive itself may be gone); then a
/// write only for a survivor that moves (or is not yet stored as plain REG_SZ
/// text), and the deletes of the tail; per list one change notification set
/// before it is read, looked at before its first write (a list another
/// program wrote meanwhile is left alone). Same rules as the command for the
/// generated lists: entries the platform says are not there, files in the
/// folder list and exact repeats of the stored UTF-16 text are dropped; a
/// failed read ends the list's pass before any change, and the first failed
/// write ends it before any delete.
void FloorCleanLists();

}  // namespace bench
