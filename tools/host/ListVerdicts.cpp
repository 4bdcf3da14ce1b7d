#include "ListVerdicts.h"

#include "ShownText.h"
#include "TextConversion.h"

#include <windows.h>

#include <cstring>

namespace {

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

JudgedEntry Entry(const RegValue& value, Verdict verdict) {
    return JudgedEntry{value.name, EntryText(value), ShownEntry(value), verdict, {}};
}

/// The entries of a list: File1, File2, ... up to the first that holds none.
std::vector<JudgedEntry> ListEntries(const KeySnapshot& key) {
    std::vector<JudgedEntry> entries;
    if (!key.present) return entries;
    for (int position = 1;; ++position) {
        const RegValue* value = key.Find(EntryName(position));
        if (!HoldsEntry(value)) break;
        entries.push_back(Entry(*value, Verdict::Kept));
        entries.back().name = EntryName(position);
    }
    return entries;
}

bool MeansNotThere(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
           error == ERROR_BAD_PATHNAME || error == ERROR_INVALID_DRIVE;
}

Verdict WhyRemoved(const std::wstring& path, bool foldersOnly) {
    // The module sees the entry in the ANSI code page; so does this look-up.
    const DWORD attributes = GetFileAttributesA(WideToAnsi(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Verdict::RemovedMissing;
    if (foldersOnly && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Verdict::RemovedNotFolder;
    return Verdict::Removed;
}

Verdict HowKept(const std::wstring& path) {
    if (path.empty()) return Verdict::Kept;
    if (GetFileAttributesA(WideToAnsi(path).c_str()) != INVALID_FILE_ATTRIBUTES) return Verdict::Kept;
    return MeansNotThere(GetLastError()) ? Verdict::Kept : Verdict::KeptUnreachable;
}

}  // namespace

bool IsRemoval(Verdict verdict) {
    return verdict == Verdict::RemovedMissing || verdict == Verdict::RemovedNotFolder ||
           verdict == Verdict::RemovedRepeat || verdict == Verdict::RemovedEmpty ||
           verdict == Verdict::Removed;
}

const char* VerdictText(Verdict verdict) {
    switch (verdict) {
        case Verdict::Kept:
            return "keep";
        case Verdict::KeptUnreachable:
            return "keep (unreachable)";
        case Verdict::RemovedMissing:
            return "remove (missing)";
        case Verdict::RemovedNotFolder:
            return "remove (not a folder)";
        case Verdict::RemovedRepeat:
            return "remove (repeat)";
        case Verdict::RemovedEmpty:
            return "remove (empty)";
        case Verdict::Removed:
            return "remove";
        case Verdict::NotJudged:
            return "not judged";
        case Verdict::OutsideChanged:
            return "changed (not judged)";
    }
    return "?";
}

int JudgedList::Removed() const {
    int count = 0;
    for (const JudgedEntry& entry : entries) count += IsRemoval(entry.verdict);
    return count;
}

int JudgedList::InList() const {
    int count = 0;
    for (const JudgedEntry& entry : entries) {
        count += entry.verdict != Verdict::NotJudged && entry.verdict != Verdict::OutsideChanged;
    }
    return count;
}

std::wstring EntryText(const RegValue& value) {
    if (IsStringType(value.type)) {
        std::wstring text(value.data.size() / 2, L'\0');
        std::memcpy(text.data(), value.data.data(), text.size() * 2);
        return text.substr(0, text.find(L'\0'));
    }
    // Other types reach the editor as their raw bytes, read as ANSI text.
    return AnsiToWide(value.data.substr(0, value.data.find('\0')));
}

bool HoldsEntry(const RegValue* value) {
    if (!value) return false;
    if (!IsStringType(value->type)) return !value->data.empty();
    // Stored text reaches the module converted to the ANSI code page: a value
    // of one byte holds no whole character, so no byte reaches it.
    const std::wstring units(reinterpret_cast<const wchar_t*>(value->data.data()), value->data.size() / 2);
    return !units.empty() && !WideToAnsi(units).empty();
}

JudgedList JudgeList(const KeySnapshot& before, const KeySnapshot& after, bool foldersOnly) {
    JudgedList judged;
    judged.present = before.present;
    judged.entries = ListEntries(before);
    judged.survivorsNow = ListEntries(after);

    // The survivors keep their order and only the first of equal texts
    // survives, so walking both lists together pairs each survivor with the
    // entry it came from.
    std::size_t next = 0;
    for (JudgedEntry& entry : judged.entries) {
        if (next < judged.survivorsNow.size() && judged.survivorsNow[next].path == entry.path) {
            entry.verdict = HowKept(entry.path);
            entry.nowAt = judged.survivorsNow[next].name;
            ++next;
        } else {
            entry.verdict = Verdict::Removed;
        }
    }
    judged.unexplained = next != judged.survivorsNow.size();

    for (std::size_t i = 0; i < judged.entries.size(); ++i) {
        JudgedEntry& entry = judged.entries[i];
        if (entry.verdict != Verdict::Removed) continue;
        bool repeat = false;
        for (std::size_t j = 0; j < i && !repeat; ++j) {
            repeat = !IsRemoval(judged.entries[j].verdict) && judged.entries[j].path == entry.path;
        }
        if (repeat) {
            entry.verdict = Verdict::RemovedRepeat;
        } else {
            entry.verdict = entry.path.empty() ? Verdict::RemovedEmpty : WhyRemoved(entry.path, foldersOnly);
        }
    }

    // Everything else in the key: entries past a gap and values of other names.
    const std::size_t listed = judged.entries.size();
    for (const RegValue& value : before.values) {
        const std::optional<int> position = EntryPosition(value.name);
        if (position && static_cast<std::size_t>(*position) <= listed) continue;
        const RegValue* now = after.Find(value.name);
        const bool unchanged = now && *now == value;
        if (position) {
            judged.entries.push_back(Entry(value, unchanged ? Verdict::NotJudged : Verdict::OutsideChanged));
        } else {
            ++judged.otherValues;
            if (!unchanged) judged.otherValuesChanged.push_back(value.name);
        }
    }
    // Values the command added under names the list does not use.
    for (const RegValue& value : after.values) {
        const std::optional<int> position = EntryPosition(value.name);
        if (position && static_cast<std::size_t>(*position) <= judged.survivorsNow.size()) continue;
        if (!before.Find(value.name)) judged.otherValuesChanged.push_back(value.name);
    }
    judged.unexplained = judged.unexplained || !judged.otherValuesChanged.empty();
    for (const JudgedEntry& entry : judged.entries) {
        judged.unexplained = judged.unexplained || entry.verdict == Verdict::OutsideChanged;
    }
    return judged;
}
