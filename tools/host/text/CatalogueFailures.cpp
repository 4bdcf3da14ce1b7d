/*
 * Keeps the wording for failures and for the undo advice that goes with them, and hands it out as
 * one read-only table. An entry pairs a Message with its English text, then its Japanese one;
 * nothing here picks a language, fills a placeholder or prints. Many texts are pieces shaped to go
 * inside others: SeriesComma turns before "a" and next "b" into "a, b", or "a、b" in Japanese, and
 * that result can serve as {before} again for a longer series. The table is fixed at compile time,
 * so no set-up has to run before the first call.
 */
#include "text/CatalogueTables.h"

#include <array>

// What a failure says: what failed, what it left of the lists and how to
// undo a change. Paths, counts, value names, exit codes and the system's own
// error texts are filled in; they stay as they are in both languages.
namespace {

// Sized by its entries, so none can be left empty.
constexpr auto kFailureTexts = std::to_array<CatalogueEntry>({
    {Message::NothingChanged, "{what}; nothing was changed", "{what}。何も変更されていません"},
    {Message::PutBackNothingChanged, "{what}; what had been changed was put back, so nothing was changed",
     "{what}。変更した内容は元に戻したため、何も変更されていません"},
    {Message::AsGiven, "{text}", "{text}"},
    {Message::SeriesSemicolon, "{before}; {next}", "{before}。{next}"},
    {Message::SeriesComma, "{before}, {next}", "{before}、{next}"},
    {Message::AndMore, "{before}; and {count} more", "{before}。ほかに {count} 件あります"},
    {Message::UndoRestore, "  lumvane-host restore \"{path}\"\n", "  lumvane-host restore \"{path}\"\n"},
    {Message::UndoRestoreForce, "  lumvane-host restore --force \"{path}\"\n",
     "  lumvane-host restore --force \"{path}\"\n"},
    {Message::UndoGone,
     "  (none: the backup {path} is no longer there, removed by another program or by hand)\n",
     "  (なし: バックアップ {path} はもうありません。別のプログラムによって、"
     "または手動で削除されました)\n"},
    {Message::ListsWereIn, "The lists as they were are in {path}", "変更前の一覧は {path} にあります"},
    {Message::ListsBeforeRestoreIn, "The lists as they were before the restore are in {path}",
     "restore の実行前の一覧は {path} にあります"},
    {Message::ToUndo, "{said}; to undo:\n{undo}",
     "{said}。元に戻すには、次のコマンドを実行してください。\n{undo}"},
    {Message::ToPutBack, "{said}; to put them back:\n{undo}",
     "{said}。一覧を元に戻すには、次のコマンドを実行してください。\n{undo}"},
    {Message::ToPutBackDiscarding, "{said}; to put them back, discarding those changes:\n{undo}",
     "{said}。それらの変更を破棄して一覧を元に戻すには、次のコマンドを実行してください。\n{undo}"},
    {Message::ToPutBackKeeping, "{said}; to put them back, keeping what another program wrote:\n{undo}",
     "{said}。別のプログラムが書き込んだ内容を残して一覧を元に戻すには、次のコマンドを実行してください。"
     "\n{undo}"},
    {Message::ThenTheListsWere, "{what}. {where}", "{what}。{where}"},
    {Message::DefaultValue, "the default value", "既定の値"},
    {Message::QuotedName, "\"{name}\"", "\"{name}\""},
    {Message::SystemError, "{text} (error {code})", "{text} (エラー {code})"},
    {Message::SystemErrorCodeOnly, "(error {code})", "(エラー {code})"},
    {Message::CutCharacters, "{shown}... ({count} more characters)", "{shown}... (ほか {count} 文字)"},
    {Message::CutBytes, "{shown}... ({count} more bytes)", "{shown}... (ほか {count} バイト)"},
    {Message::LockFailed, "cannot take the lock on the backup folder {folder}: {error}",
     "バックアップ フォルダー {folder} のロックを取得できません: {error}"},
    {Message::FolderBusy,
     "the backup folder {folder} is busy: another lumvane-host command is writing there and did not "
     "finish within {seconds} seconds (try again when it has ended)",
     "バックアップ フォルダー {folder} は使用中です。別の lumvane-host のコマンドが書き込み中で、"
     "{seconds} 秒以内に終わりませんでした (終わってから、もう一度実行してください)"},
    {Message::IsAFolder, "{path} is a folder, not a backup file",
     "{path} はフォルダーです。バックアップ ファイルではありません"},
    {Message::CannotOpen, "cannot open {path}: {error}", "{path} を開けません: {error}"},
    {Message::CannotRead, "cannot read {path}: {error}", "{path} を読み取れません: {error}"},
    {Message::FarTooLarge, "{path} is not a Lumvane backup: far larger than a backup of the lists",
     "{path} は Lumvane のバックアップではありません: 一覧のバックアップとしては大きすぎます"},
    {Message::BackupTooLarge,
     "the lists are too large to save: their backup would take {size} bytes, more than the {most} a "
     "restore reads, so it could not be restored",
     "一覧が大きすぎるため保存できません: バックアップが {size} バイトになり、restore が読み取る {most} "
     "バイトを超えるので、元に戻せなくなります"},
    {Message::RecordTooLarge,
     "the lists are too large to save: their record would take {size} bytes, more than the {most} a "
     "restore reads, so it could not be restored",
     "一覧が大きすぎるため保存できません: 記録が {size} バイトになり、restore が読み取る {most} "
     "バイトを超えるので、元に戻せなくなります"},
    {Message::NoAppData,
     "cannot find the per-user application data folder (%LOCALAPPDATA%); name a folder for the backups "
     "with --backups",
     "ユーザーごとのアプリケーション データ フォルダー (%LOCALAPPDATA%) が見つかりません。--backups "
     "でバックアップのフォルダーを指定してください"},
    {Message::CannotCreateBackupFolder, "cannot create the backup folder {folder}: {error}",
     "バックアップ フォルダー {folder} を作成できません: {error}"},
    {Message::CannotWriteBackup, "cannot write the backup {path}: {error}",
     "バックアップ {path} を書き込めません: {error}"},
    {Message::BackupNotReadBack, "the backup {path} did not read back as written ({reason})",
     "バックアップ {path} を読み戻すと、書き込んだ内容と一致しませんでした ({reason})"},
    {Message::TooManyBackups, "too many backups made in the same second in {folder}",
     "{folder} で同じ秒に作成されたバックアップが多すぎます"},
    {Message::CannotWriteRecord, "cannot write the record {path}: {error}",
     "記録 {path} を書き込めません: {error}"},
    {Message::RecordNotReadBack, "the record {path} did not read back as written ({reason})",
     "記録 {path} を読み戻すと、書き込んだ内容と一致しませんでした ({reason})"},
    {Message::ReadsBackOtherLists, "it reads back as other lists than were saved",
     "保存したものとは別の一覧として読み戻されます"},
    {Message::StampReadsBackOther, "its stamp reads back as another",
     "スタンプが別のものとして読み戻されます"},
    {Message::ValueNameUnwritable,
     "the value name \"{name}\" holds a line break or a zero, which a .reg file cannot hold",
     "値の名前 \"{name}\" に改行またはゼロが含まれています。.reg ファイルには書き込めません"},
    {Message::BadStampNumber, "the stamp number {number} is not one a backup can carry",
     "スタンプ番号 {number} はバックアップに使えない番号です"},
    {Message::CannotReadCommandLine, "cannot read the command line: {error}",
     "コマンド ラインを読み取れません: {error}"},
    {Message::CannotRedirect, "cannot redirect HKEY_CURRENT_USER to the preview copy: {error}",
     "HKEY_CURRENT_USER をプレビュー用のコピーにリダイレクトできません: {error}"},
    {Message::CannotCreateCopyKey, "cannot create the preview copy's key {key}: {error}",
     "プレビュー用のコピーのキー {key} を作成できません: {error}"},
    {Message::CannotCreateCopy, "cannot create the preview copy {key}: {error}",
     "プレビュー用のコピー {key} を作成できません: {error}"},
    {Message::CrashedOnCopy,
     "the module's command crashed (exception {code}) while it ran on the preview copy; the real lists "
     "were not touched",
     "モジュールのコマンドがプレビュー用のコピーで実行中にクラッシュしました (例外 {code})。"
     "実際の一覧には触れていません"},
    {Message::AbortedOnCopy,
     "the module's command aborted the program while it ran on the preview copy; the real lists were not "
     "touched",
     "モジュールのコマンドがプレビュー用のコピーで実行中にプログラムを中止しました。"
     "実際の一覧には触れていません"},
    {Message::ThrewOnCopy,
     "the module's command on the preview copy ended with an exception it did not handle",
     "プレビュー用のコピーで実行したモジュールのコマンドが、処理されない例外で終了しました"},
    {Message::CrashedOnReal,
     "the module's command crashed (exception {code}) while it ran on the real recent lists, which may "
     "have been changed. {where}",
     "モジュールのコマンドが実際の最近使ったファイル／フォルダーの一覧で実行中にクラッシュしました (例外 "
     "{code})。一覧が変更されている可能性があります。{where}"},
    {Message::AbortedOnReal,
     "the module's command aborted the program while it ran on the real recent lists, which may have "
     "been changed. {where}",
     "モジュールのコマンドが実際の最近使ったファイル／フォルダーの一覧で実行中にプログラムを中止しました。"
     "一覧が変更されている可能性があります。{where}"},
    {Message::OtherWidth64,
     "the plug-in module {path} is a 64-bit module, and this lumvane-host is 32-bit: a program loads "
     "only modules of its own width; use the 64-bit lumvane-host.exe (the release's x64 folder) for it",
     "プラグイン モジュール {path} は 64 ビットのモジュールですが、この lumvane-host は 32 ビット版です。"
     "プログラムは自分と同じビット数のモジュールしか読み込めません。このモジュールには 64 ビット版の "
     "lumvane-host.exe (リリースの x64 フォルダー) を使ってください"},
    {Message::OtherWidth32,
     "the plug-in module {path} is a 32-bit module, and this lumvane-host is 64-bit: a program loads "
     "only modules of its own width; use the 32-bit lumvane-host.exe (the release's x86 folder) for it",
     "プラグイン モジュール {path} は 32 ビットのモジュールですが、この lumvane-host は 64 ビット版です。"
     "プログラムは自分と同じビット数のモジュールしか読み込めません。このモジュールには 32 ビット版の "
     "lumvane-host.exe (リリースの x86 フォルダー) を使ってください"},
    {Message::OtherMachine,
     "the plug-in module {path} is a module for machine {machine}, and this lumvane-host is {width}-bit: "
     "a program loads only modules of its own width",
     "プラグイン モジュール {path} はマシン {machine} 用のモジュールですが、この lumvane-host は {width} "
     "ビット版です。プログラムは自分と同じビット数のモジュールしか読み込めません"},
    {Message::NotLoadable,
     "cannot load the plug-in module {path}: it is not a DLL this program can load (not a Windows "
     "module, one for another processor, or a damaged one) (error {code})",
     "プラグイン モジュール {path} を読み込めません: このプログラムが読み込める DLL ではありません "
     "(Windows のモジュールではないか、別のプロセッサ用か、壊れています) (エラー {code})"},
    {Message::CannotLoad, "cannot load the plug-in module {path}: {error}",
     "プラグイン モジュール {path} を読み込めません: {error}"},
    {Message::CannotLoadNoFile,
     "cannot load the plug-in module {path}: {error}. There is no such file: put Lumvane.dll (of this "
     "lumvane-host's width) beside lumvane-host.exe, or give its path with --plugin PATH",
     "プラグイン モジュール {path} を読み込めません: {error}。そのファイルはありません。この "
     "lumvane-host と同じビット数の Lumvane.dll を lumvane-host.exe と同じフォルダーに置くか、--plugin "
     "PATH でパスを指定してください"},
    {Message::NoExport,
     "the plug-in module {path} does not export {name}, so it is not a plug-in this tool can drive",
     "プラグイン モジュール {path} は {name} をエクスポートしていないため、"
     "このツールで実行できるプラグインではありません"},
    {Message::KeepsChanging,
     "another program is writing to {key}: its values changed under each of {count} reads, so no one "
     "moment's list could be read",
     "別のプログラムが {key} に書き込んでいます。{count} 回の読み取りのたびに値が変わったため、"
     "ある時点の一覧を読み取れませんでした"},
    {Message::CannotRemoveValue, "cannot remove {value} in {key}: {error}",
     "{key} の {value} を削除できません: {error}"},
    {Message::CannotWriteValue, "cannot write {value} in {key}: {error}",
     "{key} の {value} を書き込めません: {error}"},
    {Message::CannotCreateKey, "cannot create the key in {key}: {error}",
     "キー {key} を作成できません: {error}"},
    {Message::CannotOpenKey, "cannot open the key in {key}: {error}", "キー {key} を開けません: {error}"},
    {Message::CannotRemoveKey, "cannot remove the key in {key}: {error}",
     "キー {key} を削除できません: {error}"},
    {Message::ChangedSinceRead,
     "it changed since this restore read it (another program wrote to it: {difference})",
     "この restore が読み取った後に変更されました (別のプログラムが書き込みました: {difference})"},
    {Message::KeyWasCreated, "the key was created", "キーが作成されました"},
    {Message::KeyWasRemoved, "the key was removed", "キーが削除されました"},
    {Message::ValueAdded, "{value} was added", "{value} が追加されました"},
    {Message::ValueChanged, "{value} was changed", "{value} が変更されました"},
    {Message::ValueRemoved, "{value} was removed", "{value} が削除されました"},
    {Message::ValuesRenamed, "its values were renamed", "値の名前が変更されました"},
    {Message::RestoringListFailed, "restoring the {list} failed: {failure}",
     "{list}を元に戻せませんでした: {failure}"},
    {Message::PutBackFailedToo, "{stopped}; putting the lists back as they were failed too: {failure}",
     "{stopped}。一覧を元の状態に戻す処理にも失敗しました: {failure}"},
    {Message::NotReadBackAsBefore, "{stopped}; the lists do not read back as they were before the restore",
     "{stopped}。一覧を読み戻すと、restore の実行前の状態と一致しません"},
    {Message::CreatedKeysStay,
     "{stopped}; the lists were put back, but keys the restore created could not be removed (another "
     "program wrote to them meanwhile, or the removal failed) and stay: {keys}",
     "{stopped}。一覧は元に戻しましたが、restore が作成したキーを削除できなかったため残っています "
     "(その間に別のプログラムが書き込んだか、削除に失敗しました): {keys}"},
    {Message::KeyThere, "the key of the {list} is there", "{list}のキーがあります"},
    {Message::KeyGone, "the key of the {list} is gone", "{list}のキーがありません"},
    {Message::AddedInList, "{value} in the {list} was added", "{list}の {value} が追加されました"},
    {Message::ChangedInList, "{value} in the {list} was changed", "{list}の {value} が変更されました"},
    {Message::RemovedInList, "{value} in the {list} was removed", "{list}の {value} が削除されました"},
    {Message::AddedByOther,
     "{value} in the {list} was added by another program; it was left as it is and is in no backup",
     "{list}の {value} は別のプログラムが追加しました。そのまま残してあり、どのバックアップにもありません"},
    {Message::OtherDataInList, "{value} in the {list} holds other data than was written",
     "{list}の {value} には、書き込んだものとは別のデータがあります"},
    {Message::MissingInList, "{value} in the {list} is missing", "{list}の {value} がありません"},
    {Message::NotIntactBackup, "{path} is not an intact Lumvane backup: {reason}",
     "{path} は完全な Lumvane のバックアップではありません: {reason}"},
    {Message::NotIntactRecord, "{path} is not an intact Lumvane record: {reason}",
     "{path} は完全な Lumvane の記録ではありません: {reason}"},
    {Message::NoBackupIn, "no backup in {folder} (\"lumvane-host run\" makes one)",
     "{folder} にバックアップがありません (\"lumvane-host run\" で作成されます)"},
    {Message::NotAsTheyWere, "{what}; the recent lists are not as they were. {where}",
     "{what}。最近使ったファイル／フォルダーの一覧は元の状態ではありません。{where}"},
    {Message::RestoringFailed, "restoring failed: {failure}", "元に戻す処理に失敗しました: {failure}"},
    {Message::RestoredThenReportFailed, "the lists were restored, then the report failed: {failure}",
     "一覧を元に戻した後で、レポートの表示に失敗しました: {failure}"},
    {Message::NoUndoKeeping,
     "{said}; restoring it would remove what another program wrote, and a file that keeps that could not "
     "be written ({failure}), so there is no undo line",
     "{said}。そのファイルから元に戻すと、別のプログラムが書き込んだ内容が削除されます。"
     "その内容を残すファイルを書き込めなかったため ({failure})、元に戻すためのコマンドはありません"},
    {Message::ReadBackDiffers,
     "the lists were written but do not read back as the backup saved them, as another program wrote to "
     "them meanwhile: {differences}",
     "一覧を書き込みましたが、その間に別のプログラムが書き込んだため、"
     "読み戻すとバックアップの保存時の状態と一致しません: {differences}"},
    {Message::PreviousGone,
     "both lists now match the backup, but the file of the lists as they were just before, {path}, was "
     "removed meanwhile by another program, so this tool cannot undo the restore",
     "両方の一覧がバックアップと一致しましたが、直前の一覧のファイル {path} "
     "がその間に別のプログラムによって削除されたため、このツールでは restore を元に戻せません"},
    {Message::BackupGoneRewriteFailed,
     "the recent lists were changed, but the backup {path} was gone when the command had run, and "
     "writing it again failed ({failure}); this tool cannot undo the change",
     "最近使ったファイル／フォルダーの一覧は変更されましたが、コマンドの実行後にバックアップ {path} "
     "がなくなっていて、書き直しにも失敗しました ({failure})。このツールでは変更を元に戻せません"},
    {Message::PreviewFailed, "the preview failed: {failure}", "プレビューに失敗しました: {failure}"},
    {Message::ChangedDuringPreview,
     "the real recent lists changed while the preview ran (the module, or another program, wrote to "
     "them: {differences}); the command was not run",
     "プレビューの実行中に、実際の最近使ったファイル／フォルダーの一覧が変更されました "
     "(モジュールまたは別のプログラムが書き込みました: {differences})。コマンドは実行していません"},
    {Message::ChangedThenReadFailed,
     "the recent lists were changed, then reading them back failed ({failure})",
     "最近使ったファイル／フォルダーの一覧が変更された後で、読み戻しに失敗しました ({failure})"},
    {Message::CommandThrew, "the module's command ended with an exception it did not handle",
     "モジュールのコマンドが、処理されない例外で終了しました"},
    {Message::ChangedThenThrew,
     "the recent lists were changed, then the module's command ended with an exception it did not handle",
     "最近使ったファイル／フォルダーの一覧が変更された後で、"
     "モジュールのコマンドが処理されない例外で終了しました"},
    {Message::ChangedThenReportFailed, "the recent lists were changed, then the report failed ({failure})",
     "最近使ったファイル／フォルダーの一覧が変更された後で、レポートの表示に失敗しました ({failure})"},
    {Message::BackupRemovedDuringReport,
     "the recent lists were changed, but the backup {path} was removed by another program before this "
     "report ended; this tool cannot undo the change",
     "最近使ったファイル／フォルダーの一覧は変更されましたが、このレポートが終わる前にバックアップ "
     "{path} が別のプログラムによって削除されました。このツールでは変更を元に戻せません"},
    {Message::ChangedThenNoRecord,
     "the recent lists were changed, then the record of how the command left them could not be written "
     "({failure}), so a restore cannot tell whether they changed since and needs --force",
     "最近使ったファイル／フォルダーの一覧が変更された後で、"
     "コマンド実行後の一覧の記録を書き込めませんでした ({failure})。そのため restore "
     "ではその後に変更されたかどうかを判断できず、--force が必要です"},
    {Message::ListChangedElsewhere,
     "the real recent lists changed while the preview ran: the module wrote past its preview copy, or "
     "another program wrote to them ({differences}); list itself changed nothing and keeps no backup, so "
     "this tool cannot undo it: compare them with a backup before relying on them",
     "プレビューの実行中に、実際の最近使ったファイル／フォルダーの一覧が変更されました。"
     "モジュールがプレビュー用のコピーの外に書き込んだか、別のプログラムが書き込みました "
     "({differences})。list 自体は何も変更しておらず、バックアップも残さないため、"
     "このツールでは元に戻せません。一覧を使う前に、バックアップと比べてください"},
    {Message::NoModuleForVersion,
     "there is no plug-in module {path} to tell the version of: put Lumvane.dll beside lumvane-host.exe, "
     "or give its path with --plugin PATH",
     "バージョンを表示するプラグイン モジュール {path} がありません。Lumvane.dll を lumvane-host.exe "
     "と同じフォルダーに置くか、--plugin PATH でパスを指定してください"},
    {Message::AtLine, "line {line}: {reason}", "{line} 行目: {reason}"},
    {Message::FileEndsInLine, "the file ends inside a line", "ファイルが行の途中で終わっています"},
    {Message::OtherLineBreak, "a line break other than CR LF", "CR LF 以外の改行があります"},
    {Message::NotValueLine, "not a value line (\"name\"=data)", "値の行 (\"name\"=data) ではありません"},
    {Message::NoEquals, "no '=' after the value's name", "値の名前の後に '=' がありません"},
    {Message::DamagedText, "damaged text value", "テキストの値が壊れています"},
    {Message::DamagedDword, "damaged dword value", "dword の値が壊れています"},
    {Message::DamagedHex, "damaged hex bytes", "16 進数のバイトが壊れています"},
    {Message::DamagedType, "damaged value type", "値の種類が壊れています"},
    {Message::UnknownData, "unknown kind of value data", "不明な種類の値のデータです"},
    {Message::KeyMissing, "the key {key} is missing", "キー {key} がありません"},
    {Message::ExpectedKey, "expected the key {key}, found \"{found}\"",
     "キー {key} があるはずの行に \"{found}\" があります"},
    {Message::ValueUnderAbsent, "a value under a key saved as absent",
     "存在しないものとして保存されたキーの下に値があります"},
    {Message::ValueTwice, "the value \"{name}\" appears twice", "値 \"{name}\" が 2 回あります"},
    {Message::OutOfOrder, "values out of order", "値の順序が正しくありません"},
    {Message::EndsInsideKey, "the file ends inside a key", "ファイルがキーの途中で終わっています"},
    {Message::FarLarger, "far larger than a backup of the lists", "一覧のバックアップとしては大きすぎます"},
    {Message::NotUtf16, "not UTF-16 text with a byte-order mark, as a backup is written",
     "バックアップの書式であるバイト オーダー マーク付きの UTF-16 テキストではありません"},
    {Message::CutShortInCharacter, "cut short in the middle of a character", "文字の途中で切れています"},
    {Message::ZeroCharacter, "a zero character, which no line of a backup holds",
     "ゼロの文字があります。バックアップの行にはない文字です"},
    {Message::ExpectedHeader, "expected the header \"Windows Registry Editor Version 5.00\"",
     "ヘッダー \"Windows Registry Editor Version 5.00\" がありません"},
    {Message::ExpectedBlankAfterHeader, "expected a blank line after the header",
     "ヘッダーの後に空行がありません"},
    {Message::ExpectedMarker, "expected the line that marks a Lumvane backup",
     "Lumvane のバックアップであることを示す行がありません"},
    {Message::ExpectedBlankAfterMarker, "expected a blank line after the marker",
     "Lumvane のバックアップであることを示す行の後に空行がありません"},
    {Message::DamagedStamp, "a damaged stamp line", "スタンプの行が壊れています"},
    {Message::ExpectedBlankAfterStamp, "expected a blank line after the stamp",
     "スタンプの後に空行がありません"},
    {Message::ExpectedClosing, "expected the closing line of a backup; the file was cut short or changed",
     "バックアップの最後の行がありません。ファイルが途中で切れているか、変更されています"},
    {Message::TextAfterClosing, "text after the closing line", "最後の行の後にテキストがあります"},
    {Message::NotOurForm, "not written the way this tool writes a backup",
     "このツールが書き込むバックアップの書式ではありません"},
});

}  // namespace

// Gives the failure texts in the order written above. A text has to be filled by placeholder name,
// not by position, because the languages order them differently: with value A, key K and error E,
// CannotRemoveValue reads "cannot remove A in K: E" in English, while the Japanese puts K before
// A. A renamed placeholder must therefore change in both texts of its entry and wherever it is
// filled. Line ends belong to the texts too: ToUndo breaks the line before {undo} but adds no
// break after it, while UndoRestore, UndoRestoreForce and UndoGone each end with their own.
std::span<const CatalogueEntry> FailureTexts() {
    // The span views the array itself and takes its length from it, so a new entry shows up
    // without a change here. The array lives as long as the program, so a caller may keep the
    // view; an array local to this function would leave it dangling. A long text in the table is
    // split into neighbouring literals that are joined with nothing between them, so a space at a
    // split must stand inside one of the two. A piece that goes before more text carries no full
    // stop, as the outer text adds it: NothingChanged puts ";" or "。" right after {what}.
    return kFailureTexts;
}
