#pragma once

namespace bench {

/// The floor the command is measured against: the least platform work that
/// leaves both recent lists below HKEY_CURRENT_USER as the command leaves
/// them. Per entry one value query and one attribute query; then a write only
/// for a survivor that moves (or is not yet stored as plain REG_SZ text), and
/// the deletes of the tail. Same rules as the command: entries whose path the
/// platform says is not there, files in the folder list and exact repeats are
/// dropped; the first failed write ends the pass before any delete.
void FloorCleanLists();

}  // namespace bench
