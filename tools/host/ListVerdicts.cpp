#include "ListVerdicts.h"

#include "TextConversion.h"

#include <windows.h>

#include <cstring>

namespace {

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

/// The entries of a list: File1, File2, ... up to the first that is missing or holds no data.
std::vector<JudgedEntry> ListEntries(const KeySnapshot& key) {
    std::vector<JudgedEntry> entries;
    if (!key.present) return entries;
    for (int position = 1;; ++position) {
        const RegValue* value = key.Find(EntryName(position));
        if (!value || value->data.empty()) break;
        entries.push_back(JudgedEntry{EntryName(position), EntryText(*value), Verdict::Kept});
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
           verdict == Verdict::RemovedRepeat || verdict == Verdict::Removed;
}

const char* VerdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Kept: return "keep";
    case Verdict::KeptUnreachable: return "keep (unreachable)";
    case Verdict::RemovedMissing: return "remove (missing)";
    case Verdict::RemovedNotFolder: return "remove (not a folder)";
    case Verdict::RemovedRepeat: return "remove (repeat)";
    case Verdict::Removed: return "remove";
    case Verdict::OutsideList: return "not in the list";
    case Verdict::OutsideChanged: return "changed (not listed)";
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
        count += entry.verdict != Verdict::OutsideList && entry.verdict != Verdict::OutsideChanged;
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
        entry.verdict = repeat ? Verdict::RemovedRepeat : WhyRemoved(entry.path, foldersOnly);
    }

    // Everything else in the key: entries past a gap and values of other names.
    const std::size_t listed = judged.entries.size();
    for (const RegValue& value : before.values) {
        const std::optional<int> position = EntryPosition(value.name);
        if (position && static_cast<std::size_t>(*position) <= listed) continue;
        const RegValue* now = after.Find(value.name);
        const bool unchanged = now && *now == value;
        if (position) {
            judged.entries.push_back(JudgedEntry{value.name, EntryText(value),
                                                 unchanged ? Verdict::OutsideList : Verdict::OutsideChanged});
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
