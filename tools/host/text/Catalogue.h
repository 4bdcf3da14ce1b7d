#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The languages the tool speaks.
enum class Language { English, Japanese };

/// The tool's texts, each written once in every language.
enum class Message {
    // text/CatalogueCommandLine.cpp
    Usage,
    ShortUsage,
    HowToRun,
    PressEnter,
    EditorRunning,
    ToolSaid,
    NoCommand,
    NotUsedButByInfoListRun,
    NotUsedButByRunRestore,
    NotUsedButByRestore,
    UnknownOption,
    UnknownOptionNear,
    UnknownCommand,
    UnknownCommandNear,
    EmptyRestoreFile,
    UnexpectedArgument,
    GivenTwice,
    KeepRange,
    NeedsPath,
    LanguageNeeded,
    UnknownLanguage,
    UnknownLanguageNear,

    // text/CatalogueInfo.cpp
    InfoNoString,
    InfoNoText,
    InfoNoBitmap,
    InfoBitmap,
    Width32,
    Width64,
    WidthUntold,
    NotInVersionBlock,
    AnsiQuestionMarks,
    InfoName,
    InfoVersion,
    InfoWidth,
    InfoDescription,
    InfoModule,
    InfoExportsAnswer,
    InfoMenuText,
    InfoMenuValue,
    InfoStatusMessage,
    InfoStringId,
    InfoPart1,
    InfoPart2,
    InfoBitmapLabel,
    InfoBitmapSmall,
    InfoBitmapLarge,
    InfoQueryStatus,
    InfoLeftUnchanged,
    VersionWidth32,
    VersionWidth64,
    VersionWidthUntold,
    VersionNone,
    VersionLine,
    VersionModule,

    // text/CatalogueReports.cpp
    FileListHeading,
    FolderListHeading,
    FileListNow,
    FolderListNow,
    FileListName,
    FolderListName,
    VerdictKeep,
    VerdictKeepUnreachable,
    VerdictKeepRelative,
    VerdictKeepCannotTell,
    VerdictKeepNoAnswer,
    VerdictRemoveMissing,
    VerdictRemoveNotFolder,
    VerdictRemoveRepeat,
    VerdictRemoveEmpty,
    VerdictRemove,
    VerdictNotJudged,
    VerdictOutsideChanged,
    ReasonMissing,
    ReasonNotFolder,
    ReasonRepeat,
    ReasonEmpty,
    ReasonRemoved,
    EntryEmpty,
    DefaultValueName,
    ListNoKeyToClean,
    ListEmpty,
    ListNoKey,
    OtherValue,
    OtherValues,
    Unexplained,
    UnexplainedChanged,
    RemovedFrom,
    RemovedNothing,
    SurvivorNew,
    SurvivorStayed,
    SurvivorWas,
    KeptNoAnswerNames,
    NotJudgedEntry,
    NotJudgedEntries,
    KeptWithoutAnswerEntry,
    KeptWithoutAnswerEntries,
    FateRemoved,
    FateKeptAs,
    FateNothing,
    PredictionMiss,
    ChangePutBack,
    ChangeRemove,
    ChangeChange,
    ChangeAdded,
    ChangeRemoved,
    ChangeChanged,
    ChangeBefore,
    KeyUnchanged,
    KeyEmptied,
    KeyRemoved,
    KeyCreatedAgain,
    KeyCreatedSince,
    KeyRemovedSince,
    OlderBackup,
    OlderBackups,
    PrunedNewestIsKept,
    PrunedNewestAreKept,
    PrunedRecordNotOurs,
    PrunedNotRemoved,
    PrunedEnd,
    UnsavableName,
    WouldRemoveOfEntry,
    WouldRemoveOfEntries,
    RunRemovesThem,
    RunBackup,
    RunBackupWrittenAgain,
    RunNotAsPredicted,
    RunFaredAsPredicted,
    RunRemovedEntry,
    RunRemovedEntries,
    RunToUndo,
    RunRemovedNothing,
    RestoreAlreadyMatches,
    RestoreWhyNoRecord,
    RestoreWhyDamagedRecord,
    RestoreWhyChangedSince,
    RestoreNotRestored,
    RestoreWouldDiscard,
    RestoreWhatWouldChange,
    RestoreRefusedLastLine,
    RestoreAnyway,
    RestoreDiscards,
    RestoreFrom,
    RestoreDoneChange,
    RestoreDoneChanges,
    RestoreWriting,
    RestoreWritten,
};

/// One text in both languages. Placeholders ("{path}", "{count}") stand for
/// what is filled in, never translated: paths, counts, names, exit codes.
struct CatalogueEntry {
    Message id;
    std::string_view english;
    std::string_view japanese;
};

/// Every entry of the catalogue, all its tables.
std::vector<CatalogueEntry> Catalogue();

/// What one placeholder is filled with (UTF-8).
struct Fill {
    std::string_view name;
    std::string value;
};

/// The text `id` in `language` (UTF-8), its placeholders filled from
/// `fills`. A placeholder with no fill is a fault of the caller: it throws
/// std::logic_error rather than print the braces.
std::string Said(Message id, Language language, std::initializer_list<Fill> fills = {});
std::string Said(Message id, Language language, const std::vector<Fill>& fills);

/// A text chosen where something happened and said where the language is
/// known: a text of the catalogue and what fills it.
struct Phrase {
    Message id;
    std::vector<Fill> fills;
};
std::string Said(const Phrase& phrase, Language language);

/// The placeholders of `text` by name, in the order they appear.
std::vector<std::string> Placeholders(std::string_view text);
