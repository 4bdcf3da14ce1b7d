#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

    // text/CatalogueFailures.cpp
    NothingChanged,
    PutBackNothingChanged,
    AsGiven,
    SeriesSemicolon,
    SeriesComma,
    AndMore,
    UndoRestore,
    UndoRestoreForce,
    UndoGone,
    ListsWereIn,
    ListsBeforeRestoreIn,
    ToUndo,
    ToPutBack,
    ToPutBackDiscarding,
    ToPutBackKeeping,
    ThenTheListsWere,
    DefaultValue,
    QuotedName,
    SystemError,
    SystemErrorCodeOnly,
    CutCharacters,
    CutBytes,
    LockFailed,
    FolderBusy,
    IsAFolder,
    CannotOpen,
    CannotRead,
    FarTooLarge,
    BackupTooLarge,
    RecordTooLarge,
    NoAppData,
    CannotCreateBackupFolder,
    CannotWriteBackup,
    BackupNotReadBack,
    TooManyBackups,
    CannotWriteRecord,
    RecordNotReadBack,
    ReadsBackOtherLists,
    StampReadsBackOther,
    ValueNameUnwritable,
    BadStampNumber,
    CannotReadCommandLine,
    CannotRedirect,
    CannotCreateCopyKey,
    CannotCreateCopy,
    CrashedOnCopy,
    AbortedOnCopy,
    ThrewOnCopy,
    CrashedOnReal,
    AbortedOnReal,
    OtherWidth64,
    OtherWidth32,
    OtherMachine,
    NotLoadable,
    CannotLoad,
    CannotLoadNoFile,
    NoExport,
    KeepsChanging,
    CannotRemoveValue,
    CannotWriteValue,
    CannotCreateKey,
    CannotOpenKey,
    CannotRemoveKey,
    ChangedSinceRead,
    KeyWasCreated,
    KeyWasRemoved,
    ValueAdded,
    ValueChanged,
    ValueRemoved,
    ValuesRenamed,
    RestoringListFailed,
    PutBackFailedToo,
    NotReadBackAsBefore,
    CreatedKeysStay,
    KeyThere,
    KeyGone,
    AddedInList,
    ChangedInList,
    RemovedInList,
    AddedByOther,
    OtherDataInList,
    MissingInList,
    NotIntactBackup,
    NotIntactRecord,
    NoBackupIn,
    NotAsTheyWere,
    RestoringFailed,
    RestoredThenReportFailed,
    NoUndoKeeping,
    ReadBackDiffers,
    PreviousGone,
    BackupGoneRewriteFailed,
    PreviewFailed,
    ChangedDuringPreview,
    ChangedThenReadFailed,
    CommandThrew,
    ChangedThenThrew,
    ChangedThenReportFailed,
    BackupRemovedDuringReport,
    ChangedThenNoRecord,
    ListChangedElsewhere,
    NoModuleForVersion,
    AtLine,
    FileEndsInLine,
    OtherLineBreak,
    NotValueLine,
    NoEquals,
    DamagedText,
    DamagedDword,
    DamagedHex,
    DamagedType,
    UnknownData,
    KeyMissing,
    ExpectedKey,
    ValueUnderAbsent,
    ValueTwice,
    OutOfOrder,
    EndsInsideKey,
    FarLarger,
    NotUtf16,
    CutShortInCharacter,
    ZeroCharacter,
    ExpectedHeader,
    ExpectedBlankAfterHeader,
    ExpectedMarker,
    ExpectedBlankAfterMarker,
    DamagedStamp,
    ExpectedBlankAfterStamp,
    ExpectedClosing,
    TextAfterClosing,
    NotOurForm,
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

struct Phrase;

/// A placeholder filled with a phrase, said in the same language. The phrase
/// is shared, never changed: copies of a failure's text cost no copy of it.
class NamedPhrase {
public:
    NamedPhrase(std::string_view name, Phrase phrase);
    std::string_view Name() const noexcept { return _name; }
    const Phrase& Told() const noexcept { return *_phrase; }

private:
    std::string_view _name;
    std::shared_ptr<const Phrase> _phrase;
};

/// A text chosen where something happened and said where the language is
/// known: a text of the catalogue and what fills it. A failure that names
/// the failure it follows fills a placeholder with that one's phrase.
struct Phrase {
    Message id;
    std::vector<Fill> fills;
    std::vector<NamedPhrase> phrases = {};
};

inline NamedPhrase::NamedPhrase(std::string_view name, Phrase phrase)
    : _name(name), _phrase(std::make_shared<const Phrase>(std::move(phrase))) {}
std::string Said(const Phrase& phrase, Language language);

/// The placeholders of `text` by name, in the order they appear.
std::vector<std::string> Placeholders(std::string_view text);
