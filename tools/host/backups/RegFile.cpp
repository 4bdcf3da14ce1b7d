/*
 * Turns a snapshot of the lists into the bytes of a .reg backup, and reads such bytes back
 * strictly. Writing goes from FormatBackupFile through FormatBackupText to one section per key, in
 * the order of kRecentLists. Reading checks size and encoding, splits the text into lines and
 * walks them with one index through header, stamp, keys and closing line. It then writes the
 * result out again and compares the lines, so the writer's form decides what is accepted, and a
 * change of form has to be made on both sides. ReadBackupHead judges a file by its first bytes
 * alone.
 */
#include "backups/RegFile.h"

#include "text/HostError.h"
#include "LifetimeBound.h"
#include "PathForms.h"
#include "RecentListKeys.h"
#include "lists/CurrentUserRoot.h"
#include "text/ShownText.h"
#include "text/TextConversion.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

constexpr std::wstring_view kHeader = L"Windows Registry Editor Version 5.00";
constexpr std::wstring_view kMarker = L"; Lumvane backup of the recent lists, format 1";
constexpr std::wstring_view kClosing = L"; end of Lumvane backup";
constexpr std::wstring_view kLineEnd = L"\r\n";
constexpr std::wstring_view kStampStart = L"; backup number ";
constexpr std::wstring_view kStampMade = L", made ";
constexpr std::wstring_view kStampEnd = L" UTC";
// In characters, without the line end. The longest line StampLine gives for a valid stamp has 64:
// 16 before the number, 18 digits, 7 between, 19 for the time and 4 after it. BackupHeadSize
// relies on this being no less.
constexpr std::size_t kLongestStampLine = 80;

std::wstring KeyName(const wchar_t* path) {
    return std::wstring(kCurrentUserRoot) + L"\\" + path;
}

bool HasLineBreakOrZero(std::wstring_view text) {
    // The length is given because a view made from the bare literal would end before the zero,
    // which is one of the three characters sought.
    return text.find_first_of(std::wstring_view(L"\r\n\0", 3)) != std::wstring_view::npos;
}

// Puts a backslash before each backslash and quote, so C:\a becomes C:\\a. TakeQuoted undoes just
// these two escapes; another one added here would be refused there.
std::wstring Escaped(std::wstring_view text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\\' || c == L'"') out += L'\\';
        out += c;
    }
    return out;
}

/// The text of a REG_SZ value that can be written as "text": terminated once, with no zero or line break
/// inside.
bool AsPlainText(const zvk::ZNamedValue& value, std::wstring& text) {
    // Two bytes are the least: a terminator alone, which is the empty text. A REG_SZ with no data,
    // an odd number of bytes or no terminator is left to the hex form, which keeps it byte for
    // byte.
    if (value.type != REG_SZ || value.data.size() < 2 || value.data.size() % 2) return false;
    std::wstring units(value.data.size() / 2, L'\0');
    std::memcpy(units.data(), value.data.data(), value.data.size());
    if (units.back() != L'\0') return false;
    units.pop_back();
    if (HasLineBreakOrZero(units)) return false;
    text = std::move(units);
    return true;
}

// Two lower-case digits a byte with commas between, so the bytes 43 00 give "43,00" and no data
// gives an empty text. The result is never wrapped, since the reader takes one line for one value.
std::wstring HexBytes(const std::string& data) {
    static constexpr wchar_t digits[] = L"0123456789abcdef";
    std::wstring out;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i) out += L',';
        // Unsigned first: where char is signed, 0xFF would be -1 and its shift a negative index.
        const auto byte = static_cast<unsigned char>(data[i]);
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

// Takes the lowest digit first and puts each in front of the last, until the number is used up and
// the minimum width reached: 0x1a gives "0000001a" for eight digits and "1a" for one. Running the
// loop at least once makes zero "0".
std::wstring HexNumber(DWORD number, int minimumDigits) {
    static constexpr wchar_t digits[] = L"0123456789abcdef";
    std::wstring out;
    do {
        out.insert(out.begin(), digits[number & 15]);
        number >>= 4;
    } while (number || static_cast<int>(out.size()) < minimumDigits);
    return out;
}

std::wstring FormatData(const zvk::ZNamedValue& value) {
    std::wstring text;
    if (AsPlainText(value, text)) return L"\"" + Escaped(text) + L"\"";
    // A REG_DWORD whose data is not four bytes long goes on to the last form, as hex(4), so that
    // its odd length survives.
    if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD number = 0;
        std::memcpy(&number, value.data.data(), 4);
        return L"dword:" + HexNumber(number, 8);
    }
    if (value.type == REG_BINARY) return L"hex:" + HexBytes(value.data);
    return L"hex(" + HexNumber(value.type, 1) + L"):" + HexBytes(value.data);
}

std::wstring FormatValue(const zvk::ZNamedValue& value) {
    // The data of a value can fall back to hex, but a name has no such form, so the whole backup
    // is refused rather than written with a name changed.
    if (HasLineBreakOrZero(value.name)) {
        throw HostFailure(Phrase{Message::ValueNameUnwritable, {{"name", ShownText(value.name)}}});
    }
    const std::wstring name = value.name.empty() ? L"@" : L"\"" + Escaped(value.name) + L"\"";
    return name + L"=" + FormatData(value);
}

// Writes the key's line, its values and a blank line. ParseKey needs that blank line to know where
// the section ends, also after an absent key. Values go out in the order they have in the
// snapshot, and ParseKey refuses them unless that is the order of ValueNameLess.
void FormatKey(std::wstring& out, const wchar_t* path, const KeySnapshot& key) {
    if (!key.present) {
        out += L"[-" + KeyName(path) + L"]" + std::wstring(kLineEnd);
    } else {
        out += L"[" + KeyName(path) + L"]" + std::wstring(kLineEnd);
        for (const zvk::ZNamedValue& value : key.values) out += FormatValue(value) + std::wstring(kLineEnd);
    }
    out += kLineEnd;
}

std::wstring StampLine(const BackupStamp& stamp) {
    return std::wstring(kStampStart) + std::to_wstring(stamp.number) + std::wstring(kStampMade) +
           stamp.madeUtc + std::wstring(kStampEnd);
}

/// "YYYY-MM-DD HH:MM:SS", digit for digit.
bool IsStampTime(std::wstring_view text) {
    constexpr std::wstring_view form = L"0000-00-00 00:00:00";
    if (text.size() != form.size()) return false;
    // Each "0" of the form stands for some digit, and every other character must match exactly.
    // Only the form is looked at, not whether the month or hour exists.
    for (std::size_t i = 0; i < form.size(); ++i) {
        const bool digitWanted = form[i] == L'0';
        const bool digit = text[i] >= L'0' && text[i] <= L'9';
        if (digitWanted != digit || (!digitWanted && text[i] != form[i])) return false;
    }
    return true;
}

/// The stamp a line holds, or nothing for a line of another form.
std::optional<BackupStamp> ParseStampLine(std::wstring_view line) {
    if (!line.starts_with(kStampStart) || !line.ends_with(kStampEnd)) return std::nullopt;
    line.remove_prefix(kStampStart.size());
    line.remove_suffix(kStampEnd.size());
    const std::size_t made = line.find(kStampMade);
    if (made == std::wstring_view::npos) return std::nullopt;
    const std::wstring_view digits = line.substr(0, made);
    // Eighteen digits at most, none leading zero: 1 to kLargestBackupNumber.
    if (digits.empty() || digits.size() > 18 || digits[0] == L'0') return std::nullopt;
    BackupStamp stamp;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') return std::nullopt;
        // Cannot overflow: eighteen digits stay below 10^18, and the type holds more than 10^19.
        stamp.number = stamp.number * 10 + static_cast<unsigned long long>(c - L'0');
    }
    const std::wstring_view time = line.substr(made + kStampMade.size());
    if (!IsStampTime(time)) return std::nullopt;
    stamp.madeUtc = time;
    return stamp;
}

// ---- reading ----

/// Lines of the text, each checked to end in CR LF. The lines are views of
/// `text`, so the caller keeps the text for as long as it uses them; a
/// temporary is refused at compile time.
std::vector<std::wstring_view> SplitLines(const std::wstring& text LUMVANE_LIFETIMEBOUND) {
    std::vector<std::wstring_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(L"\r\n", start);
        const int number = static_cast<int>(lines.size()) + 1;
        if (end == std::wstring_view::npos)
            throw BackupFormatError(number, Phrase{Message::FileEndsInLine, {}});
        // The search stops at either character, so a lone CR, a lone LF and a CR at the very end
        // of the text all fail here.
        if (std::wstring_view(text).compare(end, 2, kLineEnd) != 0)
            throw BackupFormatError(number, Phrase{Message::OtherLineBreak, {}});
        lines.push_back(std::wstring_view(text).substr(start, end - start));
        start = end + 2;
    }
    return lines;
}
std::vector<std::wstring_view> SplitLines(std::wstring&&) = delete;

/// Reads a quoted, escaped text at the front of `rest`, and removes it from `rest`.
bool TakeQuoted(std::wstring_view& rest, std::wstring& text) {
    if (rest.empty() || rest[0] != L'"') return false;
    text.clear();
    for (std::size_t i = 1; i < rest.size(); ++i) {
        const wchar_t c = rest[i];
        if (c == L'"') {
            // Leaves `rest` just behind the closing quote: of "a"="b" the name a is taken and ="b"
            // remains. On failure `rest` is unchanged, but `text` may hold part of the text.
            rest.remove_prefix(i + 1);
            return true;
        }
        if (c == L'\\') {
            // A backslash must be followed by one of the two characters Escaped puts it before.
            // Checking for the end first keeps the look ahead inside the view.
            if (i + 1 == rest.size() || (rest[i + 1] != L'\\' && rest[i + 1] != L'"')) return false;
            text += rest[++i];
        } else {
            text += c;
        }
    }
    return false;
}

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;  // upper case is not what the writer gives
}

// Goes in steps of three, two digits and a comma. "43,00" reads at 0 and 3 and ends exactly at 5;
// "43," fails at 3, where no two characters are left. An empty text is valid and means no data.
bool ParseHexBytes(std::wstring_view text, std::string& data) {
    data.clear();
    if (text.empty()) return true;
    for (std::size_t i = 0;; i += 3) {
        if (i + 2 > text.size()) return false;
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        data += static_cast<char>(high << 4 | low);
        if (i + 2 == text.size()) return true;
        if (text[i + 2] != L',') return false;
    }
}

bool ParseHexNumber(std::wstring_view text, DWORD& number) {
    // Eight hex digits fill a DWORD; a ninth would push the first one out.
    if (text.empty() || text.size() > 8) return false;
    number = 0;
    for (wchar_t c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        number = number << 4 | static_cast<DWORD>(digit);
    }
    return true;
}

// The inverse of AsPlainText: the extra unit copied is the terminator that c_str() guarantees, so
// "b" becomes the four bytes 62 00 00 00.
std::string TextData(const std::wstring& text) {
    std::string data(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
    return data;
}

// Takes the name, the equals sign and then the data by its prefix. This is looser than the writer:
// hex(4) with four bytes passes here, although FormatData would give dword. ParseBackup's final
// comparison refuses such lines.
zvk::ZNamedValue ParseValue(std::wstring_view line, int number) {
    zvk::ZNamedValue value;
    std::wstring_view rest = line;
    if (!rest.empty() && rest[0] == L'@') {
        rest.remove_prefix(1);
    } else if (!TakeQuoted(rest, value.name)) {
        throw BackupFormatError(number, Phrase{Message::NotValueLine, {}});
    }
    if (rest.empty() || rest[0] != L'=') throw BackupFormatError(number, Phrase{Message::NoEquals, {}});
    rest.remove_prefix(1);

    std::wstring text;
    if (!rest.empty() && rest[0] == L'"') {
        // Nothing may follow the closing quote.
        if (!TakeQuoted(rest, text) || !rest.empty())
            throw BackupFormatError(number, Phrase{Message::DamagedText, {}});
        value.type = REG_SZ;
        value.data = TextData(text);
    } else if (rest.starts_with(L"dword:")) {
        DWORD dword = 0;
        rest.remove_prefix(6);
        // ParseHexNumber also takes fewer digits, so the full width is checked here.
        if (rest.size() != 8 || !ParseHexNumber(rest, dword))
            throw BackupFormatError(number, Phrase{Message::DamagedDword, {}});
        value.type = REG_DWORD;
        value.data.assign(reinterpret_cast<const char*>(&dword), 4);
    } else if (rest.starts_with(L"hex:")) {
        rest.remove_prefix(4);
        value.type = REG_BINARY;
        if (!ParseHexBytes(rest, value.data))
            throw BackupFormatError(number, Phrase{Message::DamagedHex, {}});
    } else if (rest.starts_with(L"hex(")) {
        // The type's digits lie between "hex(" and the bracket: in "hex(2):43,00" `close` is 5,
        // one digit is read from 4, and the bytes start at 7.
        const std::size_t close = rest.find(L"):");
        if (close == std::wstring_view::npos || !ParseHexNumber(rest.substr(4, close - 4), value.type)) {
            throw BackupFormatError(number, Phrase{Message::DamagedType, {}});
        }
        if (!ParseHexBytes(rest.substr(close + 2), value.data))
            throw BackupFormatError(number, Phrase{Message::DamagedHex, {}});
    } else {
        throw BackupFormatError(number, Phrase{Message::UnknownData, {}});
    }
    return value;
}

/// Reads one key's section starting at `index`; leaves `index` after its closing blank line.
KeySnapshot ParseKey(const std::vector<std::wstring_view>& lines, std::size_t& index, const wchar_t* path) {
    const std::wstring present = L"[" + KeyName(path) + L"]";
    const std::wstring absent = L"[-" + KeyName(path) + L"]";
    const int number = static_cast<int>(index) + 1;
    // Tested before any line is used, as the text may end where a key is due. The number reported
    // is then one past the last line.
    if (index >= lines.size())
        throw BackupFormatError(number, Phrase{Message::KeyMissing, {{"key", WideToUtf8(KeyName(path))}}});
    KeySnapshot key;
    if (lines[index] == present) {
        key.present = true;
    } else if (lines[index] != absent) {
        throw BackupFormatError(
            number, Phrase{Message::ExpectedKey,
                           {{"key", WideToUtf8(KeyName(path))}, {"found", ShownText(lines[index])}}});
    }
    // Runs to the blank line that closes the section. An absent key passes through the same loop,
    // so a value under it is reported on its own line.
    for (++index; index < lines.size() && !lines[index].empty(); ++index) {
        const int valueLine = static_cast<int>(index) + 1;
        if (!key.present) throw BackupFormatError(valueLine, Phrase{Message::ValueUnderAbsent, {}});
        zvk::ZNamedValue value = ParseValue(lines[index], valueLine);
        // In order, a name repeated (in any case) can only follow itself.
        if (!key.values.empty() && SameTextIgnoringCase(key.values.back().name, value.name)) {
            throw BackupFormatError(valueLine,
                                    Phrase{Message::ValueTwice, {{"name", ShownText(value.name)}}});
        }
        // The strict order makes comparing with the previous name enough to find a repeated one.
        // The repeat is tested first because it would fail here too, with a less exact reason.
        if (!key.values.empty() && !ValueNameLess(key.values.back().name, value.name)) {
            throw BackupFormatError(valueLine, Phrase{Message::OutOfOrder, {}});
        }
        key.values.push_back(std::move(value));
    }
    // Reaching the end without a blank line means the file was cut inside this section.
    if (index >= lines.size())
        throw BackupFormatError(static_cast<int>(index) + 1, Phrase{Message::EndsInsideKey, {}});
    ++index;  // the blank line closing the section
    return key;
}

}  // namespace

std::wstring DescribeValueData(const zvk::ZNamedValue& value) {
    std::wstring text;
    return AsPlainText(value, text) ? text : FormatData(value);
}

namespace {

/// "line 5: <reason>", or the reason alone for the file as a whole.
Phrase AtLine(int line, const Phrase& reason) {
    if (!line) return reason;
    return Phrase{Message::AtLine, {{"line", std::to_string(line)}}, {{"reason", reason}}};
}

}  // namespace

BackupFormatError::BackupFormatError(int line, const Phrase& reason)
    : std::runtime_error(Said(AtLine(line, reason), Language::English)),
      _told(AtLine(line, reason)),
      _line(line),
      _reason(Said(reason, Language::English)) {}

std::wstring FormatBackupText(const ListsSnapshot& lists, const std::optional<BackupStamp>& stamp) {
    std::wstring out;
    out += std::wstring(kHeader) + std::wstring(kLineEnd) + std::wstring(kLineEnd);
    out += std::wstring(kMarker) + std::wstring(kLineEnd) + std::wstring(kLineEnd);
    if (stamp) {
        // The same limits ParseStampLine sets, so no backup is written that could not be read
        // back. Checked before StampLine, which writes whatever it is given.
        if (stamp->number == 0 || stamp->number > kLargestBackupNumber || !IsStampTime(stamp->madeUtc)) {
            throw HostFailure(Phrase{Message::BadStampNumber, {{"number", std::to_string(stamp->number)}}});
        }
        out += StampLine(*stamp) + std::wstring(kLineEnd) + std::wstring(kLineEnd);
    }
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list)
        FormatKey(out, kRecentLists[list].key, lists[list]);
    out += std::wstring(kClosing) + std::wstring(kLineEnd);
    return out;
}

namespace {

// Stops after the marker's own line end, leaving the blank line to ReadBackupHead. On Windows a
// wchar_t is one little-endian UTF-16 unit, so copying its memory gives the file's bytes.
std::string BackupStart() {
    const std::wstring start = std::wstring(kHeader) + std::wstring(kLineEnd) + std::wstring(kLineEnd) +
                               std::wstring(kMarker) + std::wstring(kLineEnd);
    return "\xFF\xFE" +
           std::string(reinterpret_cast<const char*>(start.data()), start.size() * sizeof(wchar_t));
}

}  // namespace

std::optional<BackupHead> ReadBackupHead(std::string_view bytes) {
    const std::string start = BackupStart();
    if (!bytes.starts_with(start)) return std::nullopt;
    bytes.remove_prefix(start.size());
    // Half a character at the end is dropped, since the caller may pass a start cut at any byte.
    std::wstring text(bytes.size() / 2, L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    BackupHead head;
    // After the marker's blank line, a stamp line and its blank line, or none.
    if (!text.starts_with(kLineEnd)) return std::nullopt;
    const std::wstring_view rest = std::wstring_view(text).substr(kLineEnd.size());
    // No stamp is still a good answer: the head comes back with `stamp` empty, unlike the nothing
    // given for a foreign file.
    if (!rest.starts_with(kStampStart)) return head;
    // A line that begins as a stamp is one the reader takes whole, or the file is not ours.
    const std::size_t end = rest.find(kLineEnd);
    // The stamp's line end and the blank line after it must both lie within the bytes given, so a
    // caller passing fewer than BackupHeadSize() can get nothing for a good file.
    if (end == std::wstring_view::npos || rest.substr(end + kLineEnd.size()).substr(0, 2) != kLineEnd)
        return std::nullopt;
    head.stamp = ParseStampLine(rest.substr(0, end));
    if (!head.stamp) return std::nullopt;
    return head;
}

// The three line ends are the blank line after the marker, the end of the stamp line and the blank
// line after that.
std::size_t BackupHeadSize() {
    return BackupStart().size() + (kLineEnd.size() * 3 + kLongestStampLine) * sizeof(wchar_t);
}

std::string FormatBackupFile(const ListsSnapshot& lists, const std::optional<BackupStamp>& stamp) {
    const std::wstring text = FormatBackupText(lists, stamp);
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    return bytes;
}

ListsSnapshot ParseBackupFile(const std::string& bytes) {
    return ParseBackup(bytes).lists;
}

ParsedBackup ParseBackup(const std::string& bytes) {
    if (bytes.size() > kMaxBackupFileSize) throw BackupFormatError(0, Phrase{Message::FarLarger, {}});
    if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) {
        throw BackupFormatError(0, Phrase{Message::NotUtf16, {}});
    }
    if (bytes.size() % 2) throw BackupFormatError(0, Phrase{Message::CutShortInCharacter, {}});
    std::wstring text((bytes.size() - 2) / 2, L'\0');
    std::memcpy(text.data(), bytes.data() + 2, bytes.size() - 2);

    // Looked for before the lines are split, so a zero is reported as such even when a line break
    // is wrong too. The line is one more than the line feeds before it.
    const std::size_t zero = text.find(L'\0');
    if (zero != std::wstring::npos) {
        const auto line =
            std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(zero), L'\n') + 1;
        throw BackupFormatError(static_cast<int>(line), Phrase{Message::ZeroCharacter, {}});
    }

    const std::vector<std::wstring_view> lines = SplitLines(text);
    auto expect = [&](std::size_t index, std::wstring_view wanted, Message otherwise) {
        // A missing line and a wrong one give the same message; the index counts from 0, the line
        // reported from 1.
        if (index >= lines.size() || lines[index] != wanted)
            throw BackupFormatError(static_cast<int>(index) + 1, Phrase{otherwise, {}});
    };
    expect(0, kHeader, Message::ExpectedHeader);
    expect(1, L"", Message::ExpectedBlankAfterHeader);
    expect(2, kMarker, Message::ExpectedMarker);
    expect(3, L"", Message::ExpectedBlankAfterMarker);
    std::size_t index = 4;
    ParsedBackup parsed;
    // Without a stamp line the index stays at 4 and the first key is read from there. A line that
    // begins as a stamp is not tried as a key: if it is damaged, the file is refused.
    if (index < lines.size() && lines[index].starts_with(kStampStart)) {
        parsed.stamp = ParseStampLine(lines[index]);
        if (!parsed.stamp)
            throw BackupFormatError(static_cast<int>(index) + 1, Phrase{Message::DamagedStamp, {}});
        expect(index + 1, L"", Message::ExpectedBlankAfterStamp);
        index += 2;
    }
    ListsSnapshot& lists = parsed.lists;
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list)
        lists[list] = ParseKey(lines, index, kRecentLists[list].key);
    expect(index, kClosing, Message::ExpectedClosing);
    // `index` is the closing line, so the first line too many is index + 1, or index + 2 counted
    // from 1.
    if (index + 1 != lines.size())
        throw BackupFormatError(static_cast<int>(index) + 2, Phrase{Message::TextAfterClosing, {}});

    // Every line must be the one form the writer gives it (no upper-case hex,
    // no hex where text would do): what reads back must write out the same.
    const std::wstring canonicalText = FormatBackupText(lists, parsed.stamp);
    // The writer does not throw for what was just read: names cannot hold the line breaks or zeros
    // it refuses, and a parsed stamp is within its limits.
    const std::vector<std::wstring_view> canonical = SplitLines(canonicalText);
    // For example, "a"=hex(1):62,00,00,00 parses as the text b, which the writer gives as "a"="b",
    // so that line is refused.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i >= canonical.size() || lines[i] != canonical[i]) {
            throw BackupFormatError(static_cast<int>(i) + 1, Phrase{Message::NotOurForm, {}});
        }
    }
    return parsed;
}
