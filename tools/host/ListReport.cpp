#include "ListReport.h"

#include "RecentLists.h"
#include "RegFile.h"
#include "TextConversion.h"
#include "Utf8Console.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::size_t kVerdictWidth = 23;

std::string Padded(std::string text, std::size_t width) {
    text.resize(std::max(width, text.size() + 1), ' ');
    return text;
}

std::size_t NameWidth(const std::vector<JudgedEntry>& entries) {
    std::size_t width = 6;  // "File99"
    for (const JudgedEntry& entry : entries) width = std::max(width, WideToUtf8(entry.name).size());
    return width + 2;
}

std::string Shown(const std::wstring& path) {
    return path.empty() ? "(empty)" : WideToUtf8(path);
}

std::string Capitalised(const char* title) {
    std::string text = title;
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

void PrintHeading(const char* title, const wchar_t* keyPath) {
    Out() << Capitalised(title) << "  (" << WideToUtf8(kCurrentUserRoot) << "\\" << WideToUtf8(keyPath)
          << ")\n";
}

const char* ReasonText(Verdict verdict) {
    switch (verdict) {
    case Verdict::RemovedMissing: return "missing";
    case Verdict::RemovedNotFolder: return "not a folder";
    case Verdict::RemovedRepeat: return "repeat";
    default: return "removed";
    }
}

void PrintWarnings(const JudgedList& list) {
    if (!list.unexplained) return;
    Out() << "  warning: the command left this list in a state its own entries do not explain";
    if (!list.otherValuesChanged.empty()) {
        Out() << " (changed:";
        for (const std::wstring& name : list.otherValuesChanged) Out() << " " << WideToUtf8(name);
        Out() << ")";
    }
    Out() << "; the marks above may be wrong\n";
}

}  // namespace

void PrintJudgedList(const char* title, const wchar_t* keyPath, const JudgedList& list) {
    PrintHeading(title, keyPath);
    if (!list.present) {
        Out() << "  (no such key: nothing to clean)\n";
        return;
    }
    if (list.entries.empty()) Out() << "  (empty)\n";
    const std::size_t nameWidth = NameWidth(list.entries);
    for (const JudgedEntry& entry : list.entries) {
        Out() << "  " << Padded(WideToUtf8(entry.name), nameWidth)
              << Padded(VerdictText(entry.verdict), kVerdictWidth) << Shown(entry.path) << "\n";
    }
    if (list.otherValues) {
        Out() << "  and " << std::to_string(list.otherValues) << " other value"
              << (list.otherValues == 1 ? "" : "s") << " in the key, not part of the list\n";
    }
    PrintWarnings(list);
}

void PrintRemovedEntries(const char* title, const JudgedList& list) {
    Out() << "Removed from the " << title << ":\n";
    std::vector<JudgedEntry> removed;
    for (const JudgedEntry& entry : list.entries) {
        if (IsRemoval(entry.verdict)) removed.push_back(entry);
    }
    if (removed.empty()) Out() << "  (nothing)\n";
    const std::size_t nameWidth = NameWidth(removed);
    for (const JudgedEntry& entry : removed) {
        Out() << "  " << Padded(WideToUtf8(entry.name), nameWidth) << Padded(ReasonText(entry.verdict), 15)
              << Shown(entry.path) << "\n";
    }
    PrintWarnings(list);
}

void PrintListNow(const char* title, const wchar_t* keyPath, const JudgedList& list) {
    Out() << Capitalised(title) << " now  (" << WideToUtf8(kCurrentUserRoot) << "\\" << WideToUtf8(keyPath)
          << ")\n";
    if (!list.present) {
        Out() << "  (no such key)\n";
        return;
    }
    if (list.survivorsNow.empty()) Out() << "  (empty)\n";
    const std::size_t nameWidth = NameWidth(list.survivorsNow);
    for (const JudgedEntry& entry : list.survivorsNow) {
        Out() << "  " << Padded(WideToUtf8(entry.name), nameWidth) << Shown(entry.path) << "\n";
    }
}

int PrintRestoreChanges(const char* title, const wchar_t* keyPath, const KeySnapshot& now,
                        const KeySnapshot& saved) {
    PrintHeading(title, keyPath);
    if (now == saved) {
        Out() << "  (unchanged)\n";
        return 0;
    }
    int changes = 0;
    if (!saved.present) {
        Out() << "  the key is removed: it did not exist when the backup was made\n";
        ++changes;
    } else if (!now.present) {
        Out() << "  the key is created again\n";
        ++changes;
    }
    std::vector<std::wstring> names;
    for (const RegValue& value : now.values) names.push_back(value.name);
    for (const RegValue& value : saved.values) {
        if (!now.Find(value.name)) names.push_back(value.name);
    }
    std::stable_sort(names.begin(), names.end(), ValueNameLess);
    std::size_t nameWidth = 8;
    for (const std::wstring& name : names) nameWidth = std::max(nameWidth, WideToUtf8(name).size() + 2);
    for (const std::wstring& name : names) {
        const RegValue* before = now.Find(name);
        const RegValue* after = saved.present ? saved.Find(name) : nullptr;
        if (before && after && *before == *after) continue;
        const std::string shownName = name.empty() ? "(default)" : WideToUtf8(name);
        if (!before) {
            Out() << "  put back  " << Padded(shownName, nameWidth) << WideToUtf8(DescribeValueData(*after))
                  << "\n";
        } else if (!after) {
            Out() << "  remove    " << Padded(shownName, nameWidth) << WideToUtf8(DescribeValueData(*before))
                  << "\n";
        } else {
            Out() << "  change    " << Padded(shownName, nameWidth) << WideToUtf8(DescribeValueData(*after))
                  << "  (now: " << WideToUtf8(DescribeValueData(*before)) << ")\n";
        }
        ++changes;
    }
    return changes;
}
