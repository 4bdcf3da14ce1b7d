#pragma once

#include <windows.h>

// The numbers the editor and the plug-in speak besides the exports' own
// arguments: the codes PlugInProc answers, the event bits OnEvents acts on,
// and the message OnEvents sends back. The module answers them and
// lumvane-host asks them; the tests keep their literal numbers, as an
// independent check of these.

/// PlugInProc: the plug-in's name, as text (WPARAM: buffer size, LPARAM: buffer).
inline constexpr UINT kAskName = 0x902;
/// PlugInProc: the version text, likewise.
inline constexpr UINT kAskVersion = 0x904;
/// PlugInProc: whether the plug-in can be uninstalled.
inline constexpr UINT kAskUninstallable = 0x906;
/// PlugInProc: ask the user to confirm the uninstall (a yes/no question).
inline constexpr UINT kConfirmUninstall = 0x907;
/// PlugInProc: the bitmap's resource; kLargeBitmap in WPARAM asks for the larger one.
inline constexpr UINT kAskBitmap = 0x908;
inline constexpr WPARAM kLargeBitmap = 1;

/// OnEvents: store the event's parameter.
inline constexpr UINT kEventStoreParam = 0x400;
/// OnEvents: send the stored parameter back to the editor's window.
inline constexpr UINT kEventSendParam = 0x40;
/// The message OnEvents sends, with the stored parameter as WPARAM.
inline constexpr UINT kMessageStoredParam = 0x802;
