/*
 * Holds the wording of the normal reports and hands it out as a read-only table; counting,
 * choosing between entries and filling them are up to the code that uses it. The reports are put
 * together from pieces: names and verdicts fill the placeholders of longer lines, and some
 * sentences are printed in several parts. The pruning sentence, for one, opens with
 * PrunedNewestIsKept or PrunedNewestAreKept, may go on with PrunedRecordNotOurs and
 * PrunedNotRemoved, and needs PrunedEnd for its full stop and line end. A piece therefore can't be
 * reworded alone: its spaces, punctuation and grammar have to fit its neighbours in both
 * languages.
 */
#include "text/CatalogueTables.h"

#include <array>

// What list, run and restore report when nothing failed: the tables, their
// headings and words, the lines that end a report, and restore's refusal.
// English beside Japanese; a table's words are short, its sentences polite.
// Where English tells one from many, each has its own text.
namespace {

// Sized by its entries, so none can be left empty.
constexpr auto kReportTexts = std::to_array<CatalogueEntry>({
    {Message::FileListHeading, "Recent file list  ({key})\n", "最近使ったファイルの一覧  ({key})\n"},
    {Message::FolderListHeading, "Recent folder list  ({key})\n", "最近使ったフォルダーの一覧  ({key})\n"},
    {Message::FileListNow, "Recent file list now  ({key})\n", "現在の最近使ったファイルの一覧  ({key})\n"},
    {Message::FolderListNow, "Recent folder list now  ({key})\n",
     "現在の最近使ったフォルダーの一覧  ({key})\n"},
    {Message::FileListName, "recent file list", "最近使ったファイルの一覧"},
    {Message::FolderListName, "recent folder list", "最近使ったフォルダーの一覧"},

    {Message::VerdictKeep, "keep", "残す"},
    {Message::VerdictKeepUnreachable, "keep (unreachable)", "残す (接続できない)"},
    {Message::VerdictKeepRelative, "keep (relative)", "残す (相対パス)"},
    {Message::VerdictKeepCannotTell, "keep (cannot tell)", "残す (判断できない)"},
    {Message::VerdictKeepNoAnswer, "keep (no answer in time)", "残す (時間内に応答なし)"},
    {Message::VerdictRemoveMissing, "remove (missing)", "削除 (存在しない)"},
    {Message::VerdictRemoveNotFolder, "remove (not a folder)", "削除 (フォルダーではない)"},
    {Message::VerdictRemoveRepeat, "remove (repeat)", "削除 (重複)"},
    {Message::VerdictRemoveEmpty, "remove (empty)", "削除 (空)"},
    {Message::VerdictRemove, "remove", "削除"},
    {Message::VerdictNotJudged, "not judged", "判定なし"},
    {Message::VerdictOutsideChanged, "changed (not judged)", "変更 (判定なし)"},
    {Message::ReasonMissing, "missing", "存在しない"},
    {Message::ReasonNotFolder, "not a folder", "フォルダーではない"},
    {Message::ReasonRepeat, "repeat", "重複"},
    {Message::ReasonEmpty, "empty", "空"},
    {Message::ReasonRemoved, "removed", "削除"},
    {Message::EntryEmpty, "(empty)", "(空)"},
    {Message::DefaultValueName, "(default)", "(既定)"},

    {Message::ListNoKeyToClean, "  (no such key: nothing to clean)\n",
     "  (キーがありません。整理するものはありません)\n"},
    {Message::ListEmpty, "  (empty)\n", "  (空)\n"},
    {Message::ListNoKey, "  (no such key)\n", "  (キーがありません)\n"},
    {Message::OtherValue, "  and {count} other value in the key, not part of the list\n",
     "  ほかに、一覧に含まれない値がキーに {count} 個あります\n"},
    {Message::OtherValues, "  and {count} other values in the key, not part of the list\n",
     "  ほかに、一覧に含まれない値がキーに {count} 個あります\n"},
    {Message::Unexplained,
     "  warning: the command left this list in a state its own entries do not explain; the marks above may "
     "be wrong\n",
     "  警告: コマンドの後のこの一覧は、その項目からは説明できない状態です。上の判定は正しくない可能性が"
     "あります\n"},
    {Message::UnexplainedChanged,
     "  warning: the command left this list in a state its own entries do not explain (changed:{names}); the "
     "marks above may be wrong\n",
     "  警告: コマンドの後のこの一覧は、その項目からは説明できない状態です (変更:{names})。上の判定は"
     "正しくない可能性があります\n"},
    {Message::RemovedFrom, "Removed from the {list}:\n", "{list}から削除した項目:\n"},
    {Message::RemovedNothing, "  (nothing)\n", "  (なし)\n"},
    {Message::SurvivorNew, "(new)", "(新規)"},
    {Message::SurvivorStayed, "stayed", "そのまま"},
    {Message::SurvivorWas, "was {name}", "元は {name}"},
    {Message::KeptNoAnswerNames, "  {verdict}: {names}\n", "  {verdict}: {names}\n"},
    {Message::NotJudgedEntry,
     "  and {count} entry past the end of the list, not judged and left as they were\n",
     "  ほかに、一覧の終わりより後の {count} 個の項目は判定せず、そのままにしました\n"},
    {Message::NotJudgedEntries,
     "  and {count} entries past the end of the list, not judged and left as they were\n",
     "  ほかに、一覧の終わりより後の {count} 個の項目は判定せず、そのままにしました\n"},
    {Message::KeptWithoutAnswerEntry,
     "{count} entry was kept because its server or drive did not answer within {seconds} seconds; a later "
     "run judges it once the place answers.\n",
     "{count} 個の項目は、サーバーまたはドライブが {seconds} 秒以内に応答しなかったため残しました。"
     "応答するようになれば、次回の実行で判定します。\n"},
    {Message::KeptWithoutAnswerEntries,
     "{count} entries were kept because their server or drive did not answer within {seconds} seconds; a "
     "later run judges them once the place answers.\n",
     "{count} 個の項目は、サーバーまたはドライブが {seconds} 秒以内に応答しなかったため残しました。"
     "応答するようになれば、次回の実行で判定します。\n"},
    {Message::FateRemoved, "removed", "削除"},
    {Message::FateKeptAs, "kept as {name}", "{name} として残す"},
    {Message::FateNothing, "nothing", "なし"},
    {Message::PredictionMiss, "  {list}, {name}: list said {said}, the run {fate}  {path}\n",
     "  {list}、{name}: list の予測は {said}、実行の結果は {fate}  {path}\n"},

    {Message::ChangePutBack, "put back", "戻す"},
    {Message::ChangeRemove, "remove", "削除"},
    {Message::ChangeChange, "change", "変更"},
    {Message::ChangeAdded, "added", "追加"},
    {Message::ChangeRemoved, "removed", "削除"},
    {Message::ChangeChanged, "changed", "変更"},
    {Message::ChangeBefore, "  (before: {data})", "  (変更前: {data})"},
    {Message::KeyUnchanged, "  (unchanged)\n", "  (変更なし)\n"},
    {Message::KeyEmptied,
     "  the key is emptied: it did not exist when the backup was made, but it now has subkeys,\n"
     "  which are not the lists' to remove, so the key itself stays\n",
     "  キーを空にします。バックアップの作成時にはありませんでしたが、現在はサブキーがあり、\n"
     "  サブキーは一覧のものではないため削除しません。キー自体は残ります\n"},
    {Message::KeyRemoved, "  the key is removed: it did not exist when the backup was made\n",
     "  キーを削除します。バックアップの作成時にはありませんでした\n"},
    {Message::KeyCreatedAgain, "  the key is created again\n", "  キーをもう一度作成します\n"},
    {Message::KeyCreatedSince, "  the key was created since\n", "  その後、キーが作成されました\n"},
    {Message::KeyRemovedSince, "  the key was removed since\n", "  その後、キーが削除されました\n"},

    {Message::OlderBackup, "{count} older backup", "古いバックアップ {count} 個"},
    {Message::OlderBackups, "{count} older backups", "古いバックアップ {count} 個"},
    {Message::PrunedNewestIsKept, "Removed {removed}; the newest {keep} is kept (--keep N keeps more)",
     "{removed}を削除しました。最新の {keep} 個を残しています (--keep N でさらに多く残せます)"},
    {Message::PrunedNewestAreKept, "Removed {removed}; the newest {keep} are kept (--keep N keeps more)",
     "{removed}を削除しました。最新の {keep} 個を残しています (--keep N でさらに多く残せます)"},
    {Message::PrunedRecordNotOurs, ", and {backups} whose record is not this tool's",
     "。記録がこのツールのものではない{backups}も残しています"},
    {Message::PrunedNotRemoved, ", and {backups} that could not be removed",
     "。削除できなかった{backups}も残しています"},
    {Message::PrunedEnd, ".\n", "。\n"},

    {Message::UnsavableName,
     "warning: the value \"{name}\" holds a line break or a zero in its name, which a backup cannot hold; "
     "run refuses to change the lists while it is in the {list}\n",
     "警告: 値 \"{name}\" の名前には改行または 0 が含まれていて、バックアップに保存できません。この値が"
     "{list}にある間、run は一覧を変更しません\n"},
    {Message::WouldRemoveOfEntry,
     "The command would remove {removed} of {total} entry. Nothing has been changed.\n",
     "コマンドを実行すると、{total} 個の項目のうち {removed} 個が削除されます。まだ何も変更していません。\n"},
    {Message::WouldRemoveOfEntries,
     "The command would remove {removed} of {total} entries. Nothing has been changed.\n",
     "コマンドを実行すると、{total} 個の項目のうち {removed} 個が削除されます。まだ何も変更していません。\n"},
    {Message::RunRemovesThem, "\"lumvane-host run\" removes them, after saving a backup of both lists.\n",
     "\"lumvane-host run\" を実行すると、両方の一覧のバックアップを保存してから削除します。\n"},

    {Message::RunBackup, "Backup of both lists: {path}\n\n", "両方の一覧のバックアップ: {path}\n\n"},
    {Message::RunBackupWrittenAgain,
     "The backup {path} was gone when the command had run; it was written again.\n",
     "コマンドの実行後にバックアップ {path} がなくなっていたため、もう一度書き込みました。\n"},
    {Message::RunNotAsPredicted, "The command did not do what list predicted a moment before:\n",
     "コマンドの結果は、直前の list の予測と異なりました:\n"},
    {Message::RunFaredAsPredicted, "  (the entries fared as predicted; other values of the keys differ)\n",
     "  (項目は予測どおりです。キーのほかの値が異なります)\n"},
    {Message::RunRemovedEntry, "Removed {count} entry.", "{count} 個の項目を削除しました。"},
    {Message::RunRemovedEntries, "Removed {count} entries.", "{count} 個の項目を削除しました。"},
    {Message::RunToUndo, " To undo:\n", "元に戻すには、次のコマンドを実行してください。\n"},
    {Message::RunRemovedNothing, "The command removed nothing and changed nothing; no backup was kept.\n",
     "コマンドは何も削除せず、何も変更しませんでした。バックアップは残していません。\n"},

    {Message::RestoreAlreadyMatches, "Both lists already match the backup; nothing was changed.\n",
     "両方の一覧はすでにバックアップと一致しています。何も変更していません。\n"},
    {Message::RestoreWhyNoRecord,
     "there is no record beside the backup of how its command left the lists ({record}), so whether they "
     "changed since cannot be told",
     "バックアップを作成したコマンドの実行後の一覧の記録がバックアップの隣にないため ({record})、その後に"
     "一覧が変更されたかどうかを判断できません"},
    {Message::RestoreWhyDamagedRecord,
     "the record of how the backup's command left the lists is damaged, so whether they changed since cannot "
     "be told: {error}",
     "バックアップを作成したコマンドの実行後の一覧の記録が破損しているため ({error})、その後に一覧が変更"
     "されたかどうかを判断できません"},
    {Message::RestoreWhyChangedSince, "the lists changed since the backup's command left them",
     "バックアップを作成したコマンドの実行後に一覧が変更されています"},
    {Message::RestoreNotRestored, "Not restored from {path}: {why}; nothing was changed.\n\n",
     "{path} から元に戻しませんでした: {why}。何も変更していません。\n\n"},
    {Message::RestoreWouldDiscard,
     "Changed since the backup's command left the lists; restoring would discard this:\n",
     "バックアップを作成したコマンドの実行後に一覧で変更された内容です。元に戻すと、これは破棄されます。\n"},
    {Message::RestoreWhatWouldChange, "What restoring would change:\n\n", "元に戻した場合の変更内容:\n\n"},
    {Message::RestoreRefusedLastLine,
     "lumvane-host: {why}; nothing was changed. To restore anyway, discarding what changed:\n",
     "lumvane-host: {why}。何も変更していません。変更を破棄して元に戻すには、次のコマンドを実行して"
     "ください。\n"},
    {Message::RestoreAnyway, "Restoring anyway, as --force asks, though {why}.\n\n",
     "{why}が、--force が指定されているため元に戻します。\n\n"},
    {Message::RestoreDiscards,
     "Changed since the backup's command left the lists; restoring discards this:\n",
     "バックアップを作成したコマンドの実行後に一覧で変更された内容です。元に戻すため、これは破棄されます。"
     "\n"},
    {Message::RestoreFrom, "Restoring both lists from {path}\n\n",
     "両方の一覧を {path} から元に戻します\n\n"},
    {Message::RestoreDoneChange,
     "Both lists now match the backup ({count} change).\nThe lists as they were just before: {path}\nTo "
     "undo:\n",
     "両方の一覧がバックアップと一致しました ({count} 個の変更)。\n直前の一覧: {path}\n"
     "元に戻すには、次のコマンドを実行してください。\n"},
    {Message::RestoreDoneChanges,
     "Both lists now match the backup ({count} changes).\nThe lists as they were just before: {path}\nTo "
     "undo:\n",
     "両方の一覧がバックアップと一致しました ({count} 個の変更)。\n直前の一覧: {path}\n"
     "元に戻すには、次のコマンドを実行してください。\n"},
    {Message::RestoreWriting, "Writing {total} values into the lists...\n",
     "一覧に {total} 個の値を書き込んでいます...\n"},
    {Message::RestoreWritten, "  {done} of {total} written\n", "  {total} 個中 {done} 個を書き込みました\n"},
});

}  // namespace

// Gives the report texts as a view over the whole table. The choice between one and many follows
// the number next to the noun: WouldRemoveOfEntry goes by {total}, so removing 1 of 3 takes
// WouldRemoveOfEntries and reads "1 of 3 entries", and the pruning pair goes by {keep}. The
// Japanese of such a pair is the same text twice, so a change to one belongs in the other as well.
// The RestoreWhy texts fill {why} and must not end in a full stop: RestoreNotRestored adds "。"
// after it, and RestoreAnyway adds "が", which needs a polite verb ending before it.
std::span<const CatalogueEntry> ReportTexts() {
    // The view points into the constant array, which outlives every caller, and no entry is
    // copied. Spacing at the joins is part of the texts and differs by language: RunToUndo opens
    // with a space in English so that it follows RunRemovedEntries as "Removed 2 entries. To
    // undo:", while the Japanese needs none after "。". UnexplainedChanged has no space between
    // "changed:" and {names}, so a separator has to come with the names. The list names carry no
    // article, because the English lines around {list} already say "the".
    return kReportTexts;
}
