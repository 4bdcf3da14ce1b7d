#include "lists/ListVerdicts.h"

#include "lists/EntryAnswers.h"
#include "lists/EntryText.h"
#include "PathProbe.h"
#include "RecentEntry.h"
#include "RepeatFilter.h"
#include "text/ShownText.h"

#include <windows.h>

namespace {

JudgedEntry Entry(const zvk::ZNamedValue& value, Verdict verdict) {
    // Cut as the restore tables' cells are: list, run's report and its misses show this.
    return JudgedEntry{value.name, EntryText(value), ShownEntryCut(value, kLongestDataShown), verdict, {}};
}

/// The entries of a list, under their names as the module asks for them.
std::vector<JudgedEntry> ListEntries(const KeySnapshot& key) {
    std::vector<JudgedEntry> entries;
    WalkSnapshot(key, [&entries](int position, RecentEntry&&, const zvk::ZNamedValue& value) {
        entries.push_back(Entry(value, Verdict::Kept));
        entries.back().name = EntryName(position);
    });
    return entries;
}

// The reasons come from the module's own rules, asked again now as the module asks.
Verdict WhyRemoved(const EntryAnswers& answers, const std::wstring& path, ListHolds holds) {
    const PathPresence presence = answers.Of(path);
    if (presence == PathPresence::Missing) return Verdict::RemovedMissing;
    if (holds == ListHolds::FoldersOnly && presence == PathPresence::File) return Verdict::RemovedNotFolder;
    return Verdict::Removed;
}

Verdict HowKept(const EntryAnswers& answers, const std::wstring& path) {
    switch (answers.Of(path)) {
    case PathPresence::RootUnreachable:
        return Verdict::KeptUnreachable;
    case PathPresence::NotAbsolute:
        return Verdict::KeptNotAbsolute;
    case PathPresence::CannotTell:
        return Verdict::KeptCannotTell;
    case PathPresence::NoAnswer:
        return Verdict::KeptNoAnswer;
    default:
        return Verdict::Kept;
    }
}

}  // namespace

bool IsRemoval(Verdict verdict) {
    return verdict == Verdict::RemovedMissing || verdict == Verdict::RemovedNotFolder ||
           verdict == Verdict::RemovedRepeat || verdict == Verdict::RemovedEmpty ||
           verdict == Verdict::Removed;
}

std::string VerdictText(Verdict verdict, Language language) {
    switch (verdict) {
    case Verdict::Kept:
        return Said(Message::VerdictKeep, language);
    case Verdict::KeptUnreachable:
        return Said(Message::VerdictKeepUnreachable, language);
    case Verdict::KeptNotAbsolute:
        return Said(Message::VerdictKeepRelative, language);
    case Verdict::KeptCannotTell:
        return Said(Message::VerdictKeepCannotTell, language);
    case Verdict::KeptNoAnswer:
        return Said(Message::VerdictKeepNoAnswer, language);
    case Verdict::RemovedMissing:
        return Said(Message::VerdictRemoveMissing, language);
    case Verdict::RemovedNotFolder:
        return Said(Message::VerdictRemoveNotFolder, language);
    case Verdict::RemovedRepeat:
        return Said(Message::VerdictRemoveRepeat, language);
    case Verdict::RemovedEmpty:
        return Said(Message::VerdictRemoveEmpty, language);
    case Verdict::Removed:
        return Said(Message::VerdictRemove, language);
    case Verdict::NotJudged:
        return Said(Message::VerdictNotJudged, language);
    case Verdict::OutsideChanged:
        return Said(Message::VerdictOutsideChanged, language);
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

int KeptWithoutAnswer(const JudgedList& list) {
    int count = 0;
    for (const JudgedEntry& entry : list.entries) count += entry.verdict == Verdict::KeptNoAnswer;
    return count;
}

JudgedList JudgeList(const KeySnapshot& before, const KeySnapshot& after, ListHolds holds,
                     const EntryAnswers& answers) {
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
            entry.verdict = HowKept(answers, entry.path);
            entry.nowAt = judged.survivorsNow[next].name;
            ++next;
        } else {
            entry.verdict = Verdict::Removed;
        }
    }
    judged.unexplained = next != judged.survivorsNow.size();

    // Why each removed entry went: the module's own rule for repeats first.
    {
        RepeatFilter repeats;
        for (JudgedEntry& entry : judged.entries) {
            if (entry.verdict != Verdict::Removed) {
                repeats.Keep(entry.path);
            } else if (repeats.Repeats(entry.path)) {
                entry.verdict = Verdict::RemovedRepeat;
            } else {
                entry.verdict =
                    entry.path.empty() ? Verdict::RemovedEmpty : WhyRemoved(answers, entry.path, holds);
            }
        }
    }

    // Everything else in the key: entries past a gap and values of other names.
    const std::size_t listed = judged.entries.size();
    for (const zvk::ZNamedValue& value : before.values) {
        const std::optional<int> position = EntryPosition(value.name);
        if (position && static_cast<std::size_t>(*position) <= listed) continue;
        const zvk::ZNamedValue* now = after.Find(value.name);
        const bool unchanged = now && SameData(*now, value);
        if (position) {
            judged.entries.push_back(Entry(value, unchanged ? Verdict::NotJudged : Verdict::OutsideChanged));
        } else {
            ++judged.otherValues;
            if (!unchanged) judged.otherValuesChanged.push_back(value.name);
        }
    }
    // Values the command added under names the list does not use.
    for (const zvk::ZNamedValue& value : after.values) {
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

std::vector<JudgedList> JudgeLists(const ListsSnapshot& before, const ListsSnapshot& after,
                                   const EntryAnswers& answers) {
    std::vector<JudgedList> judged;
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list)
        judged.push_back(JudgeList(before[list], after[list], kRecentLists[list].holds, answers));
    return judged;
}
