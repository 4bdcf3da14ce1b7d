#pragma once

#include "RecentListKeys.h"
#include "lists/RegistrySnapshot.h"
#include "text/Catalogue.h"

class EntryAnswers;

#include <string>
#include <vector>

/// What the module's command did to one entry, and why as far as can be told afterwards.
enum class Verdict {
    Kept,
    KeptUnreachable,  ///< kept: its share, server or drive cannot be reached now
    KeptNotAbsolute,  ///< kept unjudged: relative to a current folder or drive
    KeptCannotTell,   ///< kept: the platform could not tell (no access, ...)
    KeptNoAnswer,     ///< kept: its place did not answer in time; a later run judges it
    RemovedMissing,
    RemovedNotFolder,
    RemovedRepeat,
    RemovedEmpty,    ///< removed: the entry holds an empty text
    Removed,         ///< removed, though the path is there now
    NotJudged,       ///< past the end of the list: not the command's, left as it was
    OutsideChanged,  ///< past the end of the list, yet changed by the command
};

bool IsRemoval(Verdict verdict);
/// The short fixed text shown for a verdict: "keep", "remove (missing)", ...
std::string VerdictText(Verdict verdict, Language language);
/// Every verdict, for a column as wide as the widest one's text.
inline constexpr Verdict kEveryVerdict[] = {
    Verdict::Kept,         Verdict::KeptUnreachable, Verdict::KeptNotAbsolute,  Verdict::KeptCannotTell,
    Verdict::KeptNoAnswer, Verdict::RemovedMissing,  Verdict::RemovedNotFolder, Verdict::RemovedRepeat,
    Verdict::RemovedEmpty, Verdict::Removed,         Verdict::NotJudged,        Verdict::OutsideChanged,
};

struct JudgedEntry {
    std::wstring name;  ///< the value's name, "File3"
    std::wstring path;  ///< the entry's text as stored
    Phrase shown;       ///< the entry as one cell of a table (ShownEntryCut)
    Verdict verdict = Verdict::Kept;
    std::wstring nowAt;  ///< a survivor's name after the command, "File1"; empty for the others
};

/// One list before and after the module's command ran on it.
struct JudgedList {
    bool present = false;                          ///< the key existed before
    std::vector<JudgedEntry> entries;              ///< every FileN value, in position order
    std::vector<std::wstring> otherValuesChanged;  ///< values that are not entries, changed by the command
    int otherValues = 0;                           ///< values that are not entries
    /// The command left something other than the list's own entries in
    /// their order (another module, or the list changed meanwhile); the
    /// verdicts are then not to be trusted.
    bool unexplained = false;
    std::vector<JudgedEntry> survivorsNow;  ///< the list as it stands after the command

    int Removed() const;
    int InList() const;
};

/// Compares a list before and after the command: what is gone and where each
/// survivor went. The verdict (kept or removed) comes only from what the
/// command left; the reason is what the file system says now (`answers`,
/// asked as the command asks, for a list that `holds` such entries). Entries past
/// the end of the list are compared by name: not judged, or changed.
JudgedList JudgeList(const KeySnapshot& before, const KeySnapshot& after, ListHolds holds,
                     const EntryAnswers& answers);

/// JudgeList of each of kRecentLists, in that order.
std::vector<JudgedList> JudgeLists(const ListsSnapshot& before, const ListsSnapshot& after,
                                   const EntryAnswers& answers);

/// How many entries of the list were kept because their place did not answer in time.
int KeptWithoutAnswer(const JudgedList& list);
