#include "commands/Commands.h"

#include "HostMessages.h"
#include "module/ModuleWidth.h"
#include "module/PluginModule.h"
#include "text/Columns.h"
#include "text/ShownText.h"
#include "text/TextConversion.h"
#include "text/Utf8Console.h"
#include "module/VersionBlock.h"

#include <optional>
#include <string>
#include <vector>

namespace {

/// The string resource `id` of the module exactly as stored (UTF-16), as UTF-8.
std::string ResourceText(HMODULE module, UINT id) {
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) return "(no string " + std::to_string(id) + " in the module)";
    return WideToUtf8(std::wstring_view(text, static_cast<std::size_t>(length)));
}

/// A text the module hands out through PlugInProc: ask the size, then fetch.
std::string AskedText(const PluginModule& module, UINT code) {
    const LRESULT size = module.PlugInProc(nullptr, code, 0, 0);
    if (size <= 0 || size > 0x10000) return "(no text: the module answered " + std::to_string(size) + ")";
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
    module.PlugInProc(nullptr, code, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer.data()));
    return ShownText(AnsiToWide(buffer.data()));
}

std::string BitmapText(HMODULE module, UINT id) {
    std::string text = std::to_string(id);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));  // RT_BITMAP
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || SizeofResource(module, found) < sizeof(BITMAPINFOHEADER))
        return text + ": (no such bitmap in the module)";
    const auto* header = static_cast<const BITMAPINFOHEADER*>(data);
    const LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    return text + ": " + std::to_string(header->biWidth) + " x " + std::to_string(height) + ", " +
           std::to_string(header->biBitCount) + " bits per pixel";
}

/// A text of the module's, as one row.
std::string Escaped(const std::string& utf8) {
    return ShownText(Utf8ToWide(utf8));
}

std::string BoolText(BOOL value) {
    if (value == TRUE) return "TRUE";
    if (value == FALSE) return "FALSE";
    return std::to_string(value);
}

/// The width of the module's file, and the editor of that width it is for.
std::string WidthText(const std::wstring& path) {
    const std::optional<WORD> machine = ReadMachineType(path);
    if (machine == IMAGE_FILE_MACHINE_I386) return "32-bit, for the 32-bit editor (the release's x86 folder)";
    if (machine == IMAGE_FILE_MACHINE_AMD64)
        return "64-bit, for the 64-bit editor (the release's x64 folder)";
    return "(not told by the file's headers)";
}

std::string VersionBlockText(const std::wstring& path, const wchar_t* key) {
    const std::optional<std::wstring> value = VersionString(path, key);
    return value ? ShownText(*value) : std::string("(not in the module's version block)");
}

void Line(const char* label, const std::string& value) {
    Out() << PaddedTo(label, 20) << value << "\n";
}

/// A text the module hands out as the editor asks for it, in the ANSI code
/// page, which gives "?" for each character it lacks: the row says so when
/// a "?" may be one, since the text cannot be seen as stored there.
void AskedLine(const char* label, const PluginModule& module, UINT code) {
    const std::string text = AskedText(module, code);
    Line(label, text);
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8 || text.find('?') == std::string::npos) return;
    Line("",
         "(a \"?\" may be a character the ANSI code page, " + std::to_string(codePage) +
             ", cannot spell: the module hands out this text in that code page, and the editor shows it so)");
}

}  // namespace

int InfoCommand(const Options& options) {
    const PluginModule module(options.plugin.empty() ? DefaultPluginPath() : options.plugin);
    const HMODULE handle = module.Handle();

    // What a user asks first: what it is, which version, and for which editor.
    AskedLine("Name", module, kAskName);
    AskedLine("Version", module, kAskVersion);
    Line("Width", WidthText(module.Path()));
    Line("Description", VersionBlockText(module.Path(), L"FileDescription"));
    Line("Module", ShownText(module.Path()));

    Out() << "\nWhat the exports answer:\n";
    const UINT menuId = module.GetMenuTextID();
    Line("Menu text", Escaped(ResourceText(handle, menuId)) + "  (string " + std::to_string(menuId) + ")");
    const UINT statusId = module.GetStatusMessageID();
    const std::string status = ResourceText(handle, statusId);
    const std::size_t lineFeed = status.find('\n');
    Line("Status message", "(string " + std::to_string(statusId) + ")");
    Line("  part 1", Escaped(status.substr(0, lineFeed)));
    if (lineFeed != std::string::npos) Line("  part 2", Escaped(status.substr(lineFeed + 1)));
    Line("Bitmap", BitmapText(handle, module.GetBitmapID()));
    Line("Bitmap, small",
         BitmapText(handle, static_cast<UINT>(module.PlugInProc(nullptr, kAskBitmap, 0, 0))));
    Line("Bitmap, large",
         BitmapText(handle, static_cast<UINT>(module.PlugInProc(nullptr, kAskBitmap, kLargeBitmap, 0))));

    // A value no BOOL answer uses, to tell "set" from "left alone".
    constexpr BOOL kUntouched = 0x5A5A5A5A;
    BOOL checked = kUntouched;
    const BOOL enabled = module.QueryStatus(nullptr, &checked);
    Line("QueryStatus", BoolText(enabled) + ", checked flag " +
                            (checked == kUntouched ? std::string("left unchanged") : BoolText(checked)));
    return 0;
}
