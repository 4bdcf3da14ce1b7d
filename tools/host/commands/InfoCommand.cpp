#include "commands/Commands.h"

#include "HostMessages.h"
#include "module/ModuleWidth.h"
#include "module/PluginModule.h"
#include "text/Columns.h"
#include "text/ShownText.h"
#include "text/TextConversion.h"
#include "text/Utf8Console.h"
#include "module/VersionBlock.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

/// The string resource `id` of the module exactly as stored (UTF-16), as UTF-8.
std::string ResourceText(HMODULE module, UINT id, Language language) {
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) return Said(Message::InfoNoString, language, {{"id", std::to_string(id)}});
    return WideToUtf8(std::wstring_view(text, static_cast<std::size_t>(length)));
}

/// A text the module hands out through PlugInProc: ask the size, then fetch.
std::string AskedText(const PluginModule& module, UINT code, Language language) {
    const LRESULT size = module.PlugInProc(nullptr, code, 0, 0);
    if (size <= 0 || size > 0x10000)
        return Said(Message::InfoNoText, language, {{"size", std::to_string(size)}});
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
    module.PlugInProc(nullptr, code, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer.data()));
    return ShownText(AnsiToWide(buffer.data()));
}

std::string BitmapText(HMODULE module, UINT id, Language language) {
    const std::string text = std::to_string(id);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));  // RT_BITMAP
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || SizeofResource(module, found) < sizeof(BITMAPINFOHEADER))
        return Said(Message::InfoNoBitmap, language, {{"id", text}});
    const auto* header = static_cast<const BITMAPINFOHEADER*>(data);
    const LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    return Said(Message::InfoBitmap, language,
                {{"id", text},
                 {"width", std::to_string(header->biWidth)},
                 {"height", std::to_string(height)},
                 {"bits", std::to_string(header->biBitCount)}});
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
std::string WidthText(const std::wstring& path, Language language) {
    const std::optional<WORD> machine = ReadMachineType(path);
    if (machine == IMAGE_FILE_MACHINE_I386) return Said(Message::Width32, language);
    if (machine == IMAGE_FILE_MACHINE_AMD64) return Said(Message::Width64, language);
    return Said(Message::WidthUntold, language);
}

std::string VersionBlockText(const std::wstring& path, const wchar_t* key, Language language) {
    const std::optional<std::wstring> value = VersionString(path, key);
    return value ? ShownText(*value) : Said(Message::NotInVersionBlock, language);
}

/// The rows' labels, the column after them as wide as the widest needs.
constexpr Message kLabels[] = {
    Message::InfoName,   Message::InfoVersion,     Message::InfoWidth,         Message::InfoDescription,
    Message::InfoModule, Message::InfoMenuText,    Message::InfoStatusMessage, Message::InfoPart1,
    Message::InfoPart2,  Message::InfoBitmapLabel, Message::InfoBitmapSmall,   Message::InfoBitmapLarge};

void Line(const std::string& label, const std::string& value, Language language) {
    std::size_t width = 20;
    for (const Message id : kLabels) width = std::max(width, ColumnsOf(Said(id, language)) + 2);
    Out() << PaddedTo(label, width) << value << "\n";
}

/// A text the module hands out as the editor asks for it, in the ANSI code
/// page, which gives "?" for each character it lacks: the row says so when
/// a "?" may be one, since the text cannot be seen as stored there.
void AskedLine(Message label, const PluginModule& module, UINT code, Language language) {
    const std::string text = AskedText(module, code, language);
    Line(Said(label, language), text, language);
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8 || text.find('?') == std::string::npos) return;
    Line("", Said(Message::AnsiQuestionMarks, language, {{"codepage", std::to_string(codePage)}}), language);
}

}  // namespace

int InfoCommand(const Options& options) {
    const PluginModule module(options.plugin.empty() ? DefaultPluginPath() : options.plugin);
    const HMODULE handle = module.Handle();
    const Language language = options.language;
    const auto said = [language](Message id) { return Said(id, language); };
    const auto line = [language](const std::string& label, const std::string& value) {
        Line(label, value, language);
    };

    // What a user asks first: what it is, which version, and for which editor.
    AskedLine(Message::InfoName, module, kAskName, language);
    AskedLine(Message::InfoVersion, module, kAskVersion, language);
    line(said(Message::InfoWidth), WidthText(module.Path(), language));
    line(said(Message::InfoDescription), VersionBlockText(module.Path(), L"FileDescription", language));
    line(said(Message::InfoModule), ShownText(module.Path()));

    Out() << said(Message::InfoExportsAnswer);
    const UINT menuId = module.GetMenuTextID();
    line(said(Message::InfoMenuText),
         Said(Message::InfoMenuValue, language,
              {{"text", Escaped(ResourceText(handle, menuId, language))}, {"id", std::to_string(menuId)}}));
    const UINT statusId = module.GetStatusMessageID();
    const std::string status = ResourceText(handle, statusId, language);
    const std::size_t lineFeed = status.find('\n');
    line(said(Message::InfoStatusMessage),
         Said(Message::InfoStringId, language, {{"id", std::to_string(statusId)}}));
    line(said(Message::InfoPart1), Escaped(status.substr(0, lineFeed)));
    if (lineFeed != std::string::npos) line(said(Message::InfoPart2), Escaped(status.substr(lineFeed + 1)));
    line(said(Message::InfoBitmapLabel), BitmapText(handle, module.GetBitmapID(), language));
    line(said(Message::InfoBitmapSmall),
         BitmapText(handle, static_cast<UINT>(module.PlugInProc(nullptr, kAskBitmap, 0, 0)), language));
    line(said(Message::InfoBitmapLarge),
         BitmapText(handle, static_cast<UINT>(module.PlugInProc(nullptr, kAskBitmap, kLargeBitmap, 0)),
                    language));

    // A value no BOOL answer uses, to tell "set" from "left alone".
    constexpr BOOL kUntouched = 0x5A5A5A5A;
    BOOL checked = kUntouched;
    const BOOL enabled = module.QueryStatus(nullptr, &checked);
    line("QueryStatus",
         Said(Message::InfoQueryStatus, language,
              {{"enabled", BoolText(enabled)},
               {"checked", checked == kUntouched ? said(Message::InfoLeftUnchanged) : BoolText(checked)}}));
    return 0;
}
