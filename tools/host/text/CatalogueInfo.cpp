/*
 * Supplies the labels, values and notes for describing a plug-in module, as a constant table in
 * two languages that is reached through one function. Most entries are bare labels or values
 * without a colon or line end, so lining them up and ending the lines is left to the code that
 * prints them; InfoExportsAnswer and VersionLine are the ones that bring their own line breaks.
 * The width has two sets of texts: the Width entries explain which editor and release folder a
 * module belongs to, and the VersionWidth entries are short enough to stand inside VersionLine.
 */
#include "text/CatalogueTables.h"

#include <array>

// What info and --version show.
// English beside Japanese; the Japanese is the polite form Windows' own
// tools use, with the terms of its Japanese interface.
namespace {

// Sized by its entries, so none can be left empty.
constexpr auto kInfoTexts = std::to_array<CatalogueEntry>({
    {Message::InfoNoString, "(no string {id} in the module)", "(モジュールに文字列 {id} がありません)"},
    {Message::InfoNoText, "(no text: the module answered {size})",
     "(テキストなし: モジュールの応答は {size})"},
    {Message::InfoNoBitmap, "{id}: (no such bitmap in the module)",
     "{id}: (モジュールにこのビットマップはありません)"},
    {Message::InfoBitmap, "{id}: {width} x {height}, {bits} bits per pixel",
     "{id}: {width} x {height}、{bits} ビット/ピクセル"},
    {Message::Width32, "32-bit, for the 32-bit editor (the release's x86 folder)",
     "32 ビット、32 ビット版のエディター用 (リリースの x86 フォルダー)"},
    {Message::Width64, "64-bit, for the 64-bit editor (the release's x64 folder)",
     "64 ビット、64 ビット版のエディター用 (リリースの x64 フォルダー)"},
    {Message::WidthUntold, "(not told by the file's headers)", "(ファイルのヘッダーからは判断できません)"},
    {Message::NotInVersionBlock, "(not in the module's version block)",
     "(モジュールのバージョン情報にありません)"},
    {Message::AnsiQuestionMarks,
     "(a \"?\" may be a character the ANSI code page, {codepage}, cannot spell: the module hands out this "
     "text in that code page, and the editor shows it so)",
     "(\"?\" は ANSI コード ページ {codepage} "
     "で表せない文字の可能性があります。モジュールはこのテキストをそのコード "
     "ページで渡し、エディターもそのように表示します)"},
    {Message::InfoName, "Name", "名前"},
    {Message::InfoVersion, "Version", "バージョン"},
    {Message::InfoWidth, "Width", "ビット数"},
    {Message::InfoDescription, "Description", "説明"},
    {Message::InfoModule, "Module", "モジュール"},
    {Message::InfoExportsAnswer, "\nWhat the exports answer:\n", "\nエクスポート関数の応答:\n"},
    {Message::InfoMenuText, "Menu text", "メニューのテキスト"},
    {Message::InfoMenuValue, "{text}  (string {id})", "{text}  (文字列 {id})"},
    {Message::InfoStatusMessage, "Status message", "ステータス メッセージ"},
    {Message::InfoStringId, "(string {id})", "(文字列 {id})"},
    {Message::InfoPart1, "  part 1", "  部分 1"},
    {Message::InfoPart2, "  part 2", "  部分 2"},
    {Message::InfoBitmapLabel, "Bitmap", "ビットマップ"},
    {Message::InfoBitmapSmall, "Bitmap, small", "ビットマップ (小)"},
    {Message::InfoBitmapLarge, "Bitmap, large", "ビットマップ (大)"},
    {Message::InfoQueryStatus, "{enabled}, checked flag {checked}", "{enabled}、チェック フラグ {checked}"},
    {Message::InfoLeftUnchanged, "left unchanged", "変更なし"},
    {Message::VersionWidth32, "32-bit", "32 ビット"},
    {Message::VersionWidth64, "64-bit", "64 ビット"},
    {Message::VersionWidthUntold, "width not told by the file's headers",
     "ビット数はファイルのヘッダーから判断できません"},
    {Message::VersionNone, "(no version block)", "(バージョン情報なし)"},
    {Message::VersionLine, "{version} ({width})  {path}\n", "{version} ({width})  {path}\n"},
    {Message::VersionModule, "module", "モジュール"},
});

}  // namespace

// Gives the info texts as a view, with nothing copied or filled in. VersionLine puts its own
// parentheses around {width}, which is why VersionWidthUntold has none while WidthUntold does:
// version 1.2 with VersionWidth64 and path P reads "1.2 (64-bit)  P". The two spaces that open
// InfoPart1 and InfoPart2 indent them under another label, so trimming them would flatten the
// layout.
std::span<const CatalogueEntry> InfoTexts() {
    // The array has static storage, so the view stays valid until the program ends, and its length
    // follows the entries.
    return kInfoTexts;
}
