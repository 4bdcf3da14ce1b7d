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

// Widths in columns: a full-width name or heading takes two a character.
std::string Padded(std::string text, std::size_t width) {
    return PaddedTo(std::move(text), width);
}

/// A column as wide as the widest of `words` in `language`, and `gap` more.
template <typename Word, std::size_t N>
std::size_t ColumnFor(const Word (&words)[N], std::size_t gap, const auto& said) {
    std::size_t width = 0;
    for (const Word& word : words) width = std::max(width, ColumnsOf(said(word)));
    return width + gap;
}

std::size_t VerdictWidth(Language language) {
    return ColumnFor(kEveryVerdict, 2,
                     [language](Verdict verdict) { return VerdictText(verdict, language); });
}

std::size_t NameWidth(const std::vector<JudgedEntry>& entries) {
    std::size_t width = 6;  // "File99"
    for (const JudgedEntry& entry : entries) width = std::max(width, ColumnsOf(ShownText(entry.name)));
    return width + 2;
}

std::string Shown(const JudgedEntry& entry, Language language) {
    const std::string shown = Said(entry.shown, language);
    return shown.empty() ? Said(Message::EntryEmpty, language) : shown;
}

/// What became of an entry, for comparing a preview with the real run.
std::string Fate(const JudgedEntry& entry, Language language) {
    if (IsRemoval(entry.verdict)) return Said(Message::FateRemoved, language);
    if (!entry.nowAt.empty()) return Said(Message::FateKeptAs, language, {{"name", ShownText(entry.nowAt)}});
    return VerdictText(entry.verdict, language);
}

bool IsFolderList(const RecentList& recent) {
    return recent.holds == ListHolds::FoldersOnly;
}

/// The list's heading, `files` or `folders` as it is one or the other.
void PrintHeading(const RecentList& recent, Message files, Message folders, Language language) {
    Out() << Said(IsFolderList(recent) ? folders : files, language,
                  {{"key", ShownText(kCurrentUserRoot) + "\\" + ShownText(recent.key)}});
}

void PrintHeading(const RecentList& recent, Language language) {
    PrintHeading(recent, Message::FileListHeading, Message::FolderListHeading, language);
}

constexpr Message kReasons[] = {Message::ReasonMissing, Message::ReasonNotFolder, Message::ReasonRepeat,
                                Message::ReasonEmpty, Message::ReasonRemoved};

Message ReasonOf(Verdict verdict) {
    switch (verdict) {
    case Verdict::RemovedMissing:
        return Message::ReasonMissing;
    case Verdict::RemovedNotFolder:
        return Message::ReasonNotFolder;
    case Verdict::RemovedRepeat:
        return Message::ReasonRepeat;
    case Verdict::RemovedEmpty:
        return Message::ReasonEmpty;
    default:
        return Message::ReasonRemoved;
    }
}

void PrintWarnings(const JudgedList& list, Language language) {
    if (!list.unexplained) return;
    if (list.otherValuesChanged.empty()) {
        Out() << Said(Message::Unexplained, language);
        return;
    }
    std::string names;
    for (const std::wstring& name : list.otherValuesChanged) names += " " + ShownText(name);
    Out() << Said(Message::UnexplainedChanged, language, {{"names", names}});
}

/// `one` or `many` as `count` is 1 or not, with the count filled in.
std::string Counted(Message one, Message many, std::size_t count, Language language) {
    return Said(count == 1 ? one : many, language, {{"count", std::to_string(count)}});
}

}  // namespace

std::string ListName(const RecentList& recent, Language language) {
    return Said(IsFolderList(recent) ? Message::FolderListName : Message::FileListName, language);
}

void PrintJudgedList(const RecentList& recent, const JudgedList& list, Language language) {
    PrintHeading(recent, language);
    if (!list.present) {
        Out() << Said(Message::ListNoKeyToClean, language);
        return;
    }
    if (list.entries.empty()) Out() << Said(Message::ListEmpty, language);
    const std::size_t nameWidth = NameWidth(list.entries);
    const std::size_t verdictWidth = VerdictWidth(language);
    for (const JudgedEntry& entry : list.entries) {
        Out() << "  " << Padded(ShownText(entry.name), nameWidth)
              << Padded(VerdictText(entry.verdict, language), verdictWidth) << Shown(entry, language) << "\n";
    }
    if (list.otherValues)
        Out() << Counted(Message::OtherValue, Message::OtherValues, list.otherValues, language);
    PrintWarnings(list, language);
}

void PrintRemovedEntries(const RecentList& recent, const JudgedList& list, Language language) {
    Out() << Said(Message::RemovedFrom, language, {{"list", ListName(recent, language)}});
    std::vector<JudgedEntry> removed;
    for (const JudgedEntry& entry : list.entries) {
        if (IsRemoval(entry.verdict)) removed.push_back(entry);
    }
    if (removed.empty()) Out() << Said(Message::RemovedNothing, language);
    const std::size_t nameWidth = NameWidth(removed);
    const std::size_t reasonWidth =
        ColumnFor(kReasons, 3, [language](Message id) { return Said(id, language); });
    for (const JudgedEntry& entry : removed) {
        Out() << "  " << Padded(ShownText(entry.name), nameWidth)
              << Padded(Said(ReasonOf(entry.verdict), language), reasonWidth) << Shown(entry, language)
              << "\n";
    }
    PrintWarnings(list, language);
}

namespace {

/// Where a survivor came from: new, the name it had, or its own.
std::string CameFrom(const JudgedEntry& survivor,
                     const std::unordered_map<std::wstring, const JudgedEntry*>& cameFrom,
                     Language language) {
    const auto found = cameFrom.find(survivor.name);
    if (found == cameFrom.end()) return Said(Message::SurvivorNew, language);
    const JudgedEntry& entry = *found->second;
    if (entry.name == survivor.name) return Said(Message::SurvivorStayed, language);
    return Said(Message::SurvivorWas, language, {{"name", ShownText(entry.name)}});
}

/// Below the list as it now stands: the survivors kept for want of an
/// answer, and how many entries past its end were left unjudged.
void PrintListNowNotes(const JudgedList& list, Language language) {
    std::string unanswered;
    for (const JudgedEntry& entry : list.entries) {
        if (entry.verdict == Verdict::KeptNoAnswer && !entry.nowAt.empty())
            unanswered += (unanswered.empty() ? "" : ", ") + WideToUtf8(entry.nowAt);
    }
    if (!unanswered.empty()) {
        Out() << Said(Message::KeptNoAnswerNames, language,
                      {{"verdict", VerdictText(Verdict::KeptNoAnswer, language)}, {"names", unanswered}});
    }
    std::size_t notJudged = 0;
    for (const JudgedEntry& entry : list.entries) notJudged += entry.verdict == Verdict::NotJudged;
    if (notJudged) Out() << Counted(Message::NotJudgedEntry, Message::NotJudgedEntries, notJudged, language);
}

}  // namespace

void PrintListNow(const RecentList& recent, const JudgedList& list, Language language) {
    PrintHeading(recent, Message::FileListNow, Message::FolderListNow, language);
    if (!list.present) {
        Out() << Said(Message::ListNoKey, language);
        return;
    }
    if (list.survivorsNow.empty()) Out() << Said(Message::ListEmpty, language);
    const std::size_t nameWidth = NameWidth(list.survivorsNow);
    std::unordered_map<std::wstring, const JudgedEntry*> cameFrom;
    for (const JudgedEntry& entry : list.entries) {
        if (!entry.nowAt.empty()) cameFrom[entry.nowAt] = &entry;
    }
    for (const JudgedEntry& survivor : list.survivorsNow) {
        Out() << "  " << Padded(ShownText(survivor.name), nameWidth)
              << Padded(CameFrom(survivor, cameFrom, language), nameWidth + 4) << Shown(survivor, language)
              << "\n";
    }
    PrintListNowNotes(list, language);
}

void PrintKeptWithoutAnswer(int count, Language language) {
    if (!count) return;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(kAnswerTime).count();
    Out() << Said(count == 1 ? Message::KeptWithoutAnswerEntry : Message::KeptWithoutAnswerEntries, language,
                  {{"count", std::to_string(count)}, {"seconds", std::to_string(seconds)}});
}

int PrintPredictionMisses(const RecentList& recent, const JudgedList& predicted, const JudgedList& real,
                          Language language) {
    int misses = 0;
    for (std::size_t i = 0; i < real.entries.size(); ++i) {
        const JudgedEntry& entry = real.entries[i];
        const std::string said = i < predicted.entries.size() ? Fate(predicted.entries[i], language)
                                                              : Said(Message::FateNothing, language);
        const std::string fate = Fate(entry, language);
        if (said == fate) continue;
        Out() << Said(Message::PredictionMiss, language,
                      {{"list", ListName(recent, language)},
                       {"name", ShownText(entry.name)},
                       {"said", said},
                       {"fate", fate},
                       {"path", Shown(entry, language)}});
        ++misses;
    }
    return misses;
}

namespace {

/// The words a table of differences between two states of a key uses.
struct ChangeWords {
    Message added;    ///< in `to` only
    Message removed;  ///< in `from` only
    Message changed;  ///< in both, different
};

/// A value's data as a cell of a table: "(empty)" when it shows as nothing, as in every table.
std::string ShownData(const zvk::ZNamedValue& value, Language language) {
    const std::string shown = Said(ShownTextCut(DescribeValueData(value), kLongestDataShown), language);
    return shown.empty() ? Said(Message::EntryEmpty, language) : shown;
}

std::string ShownName(const std::wstring& name, Language language) {
    return name.empty() ? Said(Message::DefaultValueName, language)
                        : Said(ShownTextCut(name, kLongestNameShown), language);
}

constexpr Message kChangeWords[] = {Message::ChangePutBack, Message::ChangeRemove,  Message::ChangeChange,
                                    Message::ChangeAdded,   Message::ChangeRemoved, Message::ChangeChanged};

/// One line per value that differs between `from` and `to`; the number of lines.
int PrintValueDifferences(const KeySnapshot& from, const KeySnapshot& to, const ChangeWords& words,
                          Language language) {
    std::vector<std::wstring> names;
    for (const zvk::ZNamedValue& value : from.values) names.push_back(value.name);
    for (const zvk::ZNamedValue& value : to.values) {
        if (!from.Find(value.name)) names.push_back(value.name);
    }
    std::stable_sort(names.begin(), names.end(), ValueNameLess);
    std::size_t nameWidth = 8;
    for (const std::wstring& name : names)
        nameWidth = std::max(nameWidth, ColumnsOf(ShownName(name, language)) + 2);
    const std::size_t wordWidth =
        ColumnFor(kChangeWords, 2, [language](Message id) { return Said(id, language); });
    int changes = 0;
    for (const std::wstring& name : names) {
        const zvk::ZNamedValue* before = from.present ? from.Find(name) : nullptr;
        const zvk::ZNamedValue* after = to.present ? to.Find(name) : nullptr;
        if ((before && after && SameData(*before, *after)) || (!before && !after)) continue;
        const Message word = !before ? words.added : !after ? words.removed : words.changed;
        Out() << "  " << Padded(Said(word, language), wordWidth)
              << Padded(ShownName(name, language), nameWidth)
              << ShownData(after ? *after : *before, language);
        if (before && after)
            Out() << Said(Message::ChangeBefore, language, {{"data", ShownData(*before, language)}});
        Out() << "\n";
        ++changes;
    }
    return changes;
}

}  // namespace

int PrintRestoreChanges(const RecentList& recent, const KeySnapshot& now, const KeySnapshot& target,
                        bool emptiedOnly, Language language) {
    PrintHeading(recent, language);
    if (now == target) {
        Out() << Said(Message::KeyUnchanged, language);
        return 0;
    }
    int changes = 0;
    if (emptiedOnly) {
        Out() << Said(Message::KeyEmptied, language);
    } else if (!target.present) {
        Out() << Said(Message::KeyRemoved, language);
        ++changes;
    } else if (!now.present) {
        Out() << Said(Message::KeyCreatedAgain, language);
        ++changes;
    }
    return changes + PrintValueDifferences(
                         now, target,
                         ChangeWords{Message::ChangePutBack, Message::ChangeRemove, Message::ChangeChange},
                         language);
}

int PrintChangesSince(const RecentList& recent, const KeySnapshot& left, const KeySnapshot& now,
                      Language language) {
    if (left == now) return 0;
    PrintHeading(recent, language);
    int changes = 0;
    if (left.present != now.present) {
        Out() << Said(now.present ? Message::KeyCreatedSince : Message::KeyRemovedSince, language);
        ++changes;
    }
    return changes + PrintValueDifferences(
                         left, now,
                         ChangeWords{Message::ChangeAdded, Message::ChangeRemoved, Message::ChangeChanged},
                         language);
}

void PrintPrunedBackups(const PruneResult& pruned, int keep, Language language) {
    if (!pruned.removed && !pruned.keptForRecord && !pruned.notRemoved) return;
    const auto backups = [language](int count) {
        return Counted(Message::OlderBackup, Message::OlderBackups, static_cast<std::size_t>(count),
                       language);
    };
    Out() << Said(keep == 1 ? Message::PrunedNewestIsKept : Message::PrunedNewestAreKept, language,
                  {{"removed", backups(pruned.removed)}, {"keep", std::to_string(keep)}});
    if (pruned.keptForRecord)
        Out() << Said(Message::PrunedRecordNotOurs, language, {{"backups", backups(pruned.keptForRecord)}});
    if (pruned.notRemoved)
        Out() << Said(Message::PrunedNotRemoved, language, {{"backups", backups(pruned.notRemoved)}});
    Out() << Said(Message::PrunedEnd, language);
}
