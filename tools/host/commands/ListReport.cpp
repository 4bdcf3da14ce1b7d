#include "commands/ListReport.h"

#include "PlaceQueries.h"
#include "RecentListKeys.h"
#include "lists/CurrentUserRoot.h"
#include "backups/RegFile.h"
#include "text/Columns.h"
#include "text/ShownText.h"
#include "text/TextConversion.h"
#include "text/Utf8Console.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <unordered_map>

namespace {

constexpr std::size_t kVerdictWidth = 26;

// Widths in columns: a full-width name or heading takes two a character.
std::string Padded(std::string text, std::size_t width) {
    return PaddedTo(std::move(text), width);
}

std::size_t NameWidth(const std::vector<JudgedEntry>& entries) {
    std::size_t width = 6;  // "File99"
    for (const JudgedEntry& entry : entries) width = std::max(width, ColumnsOf(ShownText(entry.name)));
    return width + 2;
}

std::string Shown(const JudgedEntry& entry) {
    return entry.shown.empty() ? "(empty)" : entry.shown;
}

/// What became of an entry, for comparing a preview with the real run.
std::string Fate(const JudgedEntry& entry) {
    if (IsRemoval(entry.verdict)) return "removed";
    if (!entry.nowAt.empty()) return "kept as " + ShownText(entry.nowAt);
    return VerdictText(entry.verdict);
}

std::string Capitalised(const char* title) {
    std::string text = title;
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

void PrintHeading(const RecentList& recent) {
    Out() << Capitalised(recent.title) << "  (" << ShownText(kCurrentUserRoot) << "\\"
          << ShownText(recent.key) << ")\n";
}

const char* ReasonText(Verdict verdict) {
    switch (verdict) {
    case Verdict::RemovedMissing:
        return "missing";
    case Verdict::RemovedNotFolder:
        return "not a folder";
    case Verdict::RemovedRepeat:
        return "repeat";
    case Verdict::RemovedEmpty:
        return "empty";
    default:
        return "removed";
    }
}

void PrintWarnings(const JudgedList& list) {
    if (!list.unexplained) return;
    Out() << "  warning: the command left this list in a state its own entries do not explain";
    if (!list.otherValuesChanged.empty()) {
        Out() << " (changed:";
        for (const std::wstring& name : list.otherValuesChanged) Out() << " " << ShownText(name);
        Out() << ")";
    }
    Out() << "; the marks above may be wrong\n";
}

}  // namespace

void PrintJudgedList(const RecentList& recent, const JudgedList& list) {
    PrintHeading(recent);
    if (!list.present) {
        Out() << "  (no such key: nothing to clean)\n";
        return;
    }
    if (list.entries.empty()) Out() << "  (empty)\n";
    const std::size_t nameWidth = NameWidth(list.entries);
    for (const JudgedEntry& entry : list.entries) {
        Out() << "  " << Padded(ShownText(entry.name), nameWidth)
              << Padded(VerdictText(entry.verdict), kVerdictWidth) << Shown(entry) << "\n";
    }
    if (list.otherValues) {
        Out() << "  and " << std::to_string(list.otherValues) << " other value"
              << (list.otherValues == 1 ? "" : "s") << " in the key, not part of the list\n";
    }
    PrintWarnings(list);
}

void PrintRemovedEntries(const RecentList& recent, const JudgedList& list) {
    Out() << "Removed from the " << recent.title << ":\n";
    std::vector<JudgedEntry> removed;
    for (const JudgedEntry& entry : list.entries) {
        if (IsRemoval(entry.verdict)) removed.push_back(entry);
    }
    if (removed.empty()) Out() << "  (nothing)\n";
    const std::size_t nameWidth = NameWidth(removed);
    for (const JudgedEntry& entry : removed) {
        Out() << "  " << Padded(ShownText(entry.name), nameWidth) << Padded(ReasonText(entry.verdict), 15)
              << Shown(entry) << "\n";
    }
    PrintWarnings(list);
}

void PrintListNow(const RecentList& recent, const JudgedList& list) {
    Out() << Capitalised(recent.title) << " now  (" << ShownText(kCurrentUserRoot) << "\\"
          << ShownText(recent.key) << ")\n";
    if (!list.present) {
        Out() << "  (no such key)\n";
        return;
    }
    if (list.survivorsNow.empty()) Out() << "  (empty)\n";
    const std::size_t nameWidth = NameWidth(list.survivorsNow);
    std::unordered_map<std::wstring, const JudgedEntry*> cameFrom;
    for (const JudgedEntry& entry : list.entries) {
        if (!entry.nowAt.empty()) cameFrom[entry.nowAt] = &entry;
    }
    for (const JudgedEntry& survivor : list.survivorsNow) {
        std::string from = "(new)";
        if (const auto found = cameFrom.find(survivor.name); found != cameFrom.end()) {
            const JudgedEntry& entry = *found->second;
            from = entry.name == survivor.name ? "stayed" : "was " + ShownText(entry.name);
        }
        Out() << "  " << Padded(ShownText(survivor.name), nameWidth) << Padded(from, nameWidth + 4)
              << Shown(survivor) << "\n";
    }
    std::string unanswered;
    for (const JudgedEntry& entry : list.entries) {
        if (entry.verdict == Verdict::KeptNoAnswer && !entry.nowAt.empty())
            unanswered += (unanswered.empty() ? "" : ", ") + WideToUtf8(entry.nowAt);
    }
    if (!unanswered.empty())
        Out() << "  " << VerdictText(Verdict::KeptNoAnswer) << ": " << unanswered << "\n";
    int notJudged = 0;
    for (const JudgedEntry& entry : list.entries) notJudged += entry.verdict == Verdict::NotJudged;
    if (notJudged) {
        Out() << "  and " << std::to_string(notJudged) << (notJudged == 1 ? " entry" : " entries")
              << " past the end of the list, not judged and left as they were\n";
    }
}

void PrintKeptWithoutAnswer(int count) {
    if (!count) return;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(kAnswerTime).count();
    Out() << std::to_string(count) << (count == 1 ? " entry was" : " entries were") << " kept because "
          << (count == 1 ? "its" : "their") << " server or drive did not answer within "
          << std::to_string(seconds) << " seconds; a later run judges " << (count == 1 ? "it" : "them")
          << " once the place answers.\n";
}

int PrintPredictionMisses(const RecentList& recent, const JudgedList& predicted, const JudgedList& real) {
    int misses = 0;
    for (std::size_t i = 0; i < real.entries.size(); ++i) {
        const JudgedEntry& entry = real.entries[i];
        const std::string said = i < predicted.entries.size() ? Fate(predicted.entries[i]) : "nothing";
        if (said == Fate(entry)) continue;
        Out() << "  " << recent.title << ", " << ShownText(entry.name) << ": list said " << said
              << ", the run " << Fate(entry) << "  " << Shown(entry) << "\n";
        ++misses;
    }
    return misses;
}

namespace {

/// The words a table of differences between two states of a key uses.
struct ChangeWords {
    const char* added;    ///< in `to` only
    const char* removed;  ///< in `from` only
    const char* changed;  ///< in both, different
};

/// A value's data as a cell of a table: "(empty)" when it shows as nothing, as in every table.
std::string ShownData(const zvk::ZNamedValue& value) {
    const std::string shown = ShownTextCut(DescribeValueData(value), kLongestDataShown);
    return shown.empty() ? "(empty)" : shown;
}

std::string ShownName(const std::wstring& name) {
    return name.empty() ? "(default)" : ShownTextCut(name, kLongestNameShown);
}

/// One line per value that differs between `from` and `to`; the number of lines.
int PrintValueDifferences(const KeySnapshot& from, const KeySnapshot& to, const ChangeWords& words) {
    std::vector<std::wstring> names;
    for (const zvk::ZNamedValue& value : from.values) names.push_back(value.name);
    for (const zvk::ZNamedValue& value : to.values) {
        if (!from.Find(value.name)) names.push_back(value.name);
    }
    std::stable_sort(names.begin(), names.end(), ValueNameLess);
    std::size_t nameWidth = 8;
    for (const std::wstring& name : names) nameWidth = std::max(nameWidth, ColumnsOf(ShownName(name)) + 2);
    int changes = 0;
    for (const std::wstring& name : names) {
        const zvk::ZNamedValue* before = from.present ? from.Find(name) : nullptr;
        const zvk::ZNamedValue* after = to.present ? to.Find(name) : nullptr;
        if ((before && after && SameData(*before, *after)) || (!before && !after)) continue;
        const std::string shownName = ShownName(name);
        if (!before) {
            Out() << "  " << Padded(words.added, 10) << Padded(shownName, nameWidth) << ShownData(*after)
                  << "\n";
        } else if (!after) {
            Out() << "  " << Padded(words.removed, 10) << Padded(shownName, nameWidth) << ShownData(*before)
                  << "\n";
        } else {
            Out() << "  " << Padded(words.changed, 10) << Padded(shownName, nameWidth) << ShownData(*after)
                  << "  (before: " << ShownData(*before) << ")\n";
        }
        ++changes;
    }
    return changes;
}

}  // namespace

int PrintRestoreChanges(const RecentList& recent, const KeySnapshot& now, const KeySnapshot& target,
                        bool emptiedOnly) {
    PrintHeading(recent);
    if (now == target) {
        Out() << "  (unchanged)\n";
        return 0;
    }
    int changes = 0;
    if (emptiedOnly) {
        Out() << "  the key is emptied: it did not exist when the backup was made, but it now has subkeys,\n"
                 "  which are not the lists' to remove, so the key itself stays\n";
    } else if (!target.present) {
        Out() << "  the key is removed: it did not exist when the backup was made\n";
        ++changes;
    } else if (!now.present) {
        Out() << "  the key is created again\n";
        ++changes;
    }
    return changes + PrintValueDifferences(now, target, ChangeWords{"put back", "remove", "change"});
}

int PrintChangesSince(const RecentList& recent, const KeySnapshot& left, const KeySnapshot& now) {
    if (left == now) return 0;
    PrintHeading(recent);
    int changes = 0;
    if (left.present != now.present) {
        Out() << (now.present ? "  the key was created since\n" : "  the key was removed since\n");
        ++changes;
    }
    return changes + PrintValueDifferences(left, now, ChangeWords{"added", "removed", "changed"});
}

namespace {

std::string Backups(int count) {
    return std::to_string(count) + (count == 1 ? " older backup" : " older backups");
}

}  // namespace

void PrintPrunedBackups(const PruneResult& pruned, int keep) {
    if (!pruned.removed && !pruned.keptForRecord && !pruned.notRemoved) return;
    Out() << "Removed " << Backups(pruned.removed) << "; the newest " << std::to_string(keep)
          << (keep == 1 ? " is" : " are") << " kept (--keep N keeps more)";
    if (pruned.keptForRecord) {
        Out() << ", and " << Backups(pruned.keptForRecord) << " whose record is not this tool's";
    }
    if (pruned.notRemoved) Out() << ", and " << Backups(pruned.notRemoved) << " that could not be removed";
    Out() << ".\n";
}
