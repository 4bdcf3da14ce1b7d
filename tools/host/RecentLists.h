#pragma once

// The editor's two recent lists, below HKEY_CURRENT_USER. Entries are the
// values File1, File2, ... in list order.
inline constexpr wchar_t kRecentFileListKey[] = L"Software\\EmSoft\\EmEditor v3\\Recent File List";
inline constexpr wchar_t kRecentFolderListKey[] = L"Software\\EmSoft\\EmEditor v3\\Recent Folder List";
inline constexpr wchar_t kCurrentUserRoot[] = L"HKEY_CURRENT_USER";
