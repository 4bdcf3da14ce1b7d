/*
 * Holds the command-line texts as one constant table, each entry pairing a message id with its
 * English and its Japanese wording. CommandLineTexts hands the table out as a span, Catalogue.cpp
 * searches it by id, and Said replaces the names in braces. The order of the entries therefore
 * does not affect which text is found. Nothing adds line breaks on the way: texts that stand
 * alone, such as the usage, carry their own, while short errors such as NoCommand have none.
 */
#include "text/CatalogueTables.h"

#include <array>

// The help, the usage errors and the console's own texts.
// English beside Japanese; the Japanese is the polite form Windows' own
// tools use, with the terms of its Japanese interface.
namespace {

// Sized by its entries, so none can be left empty.
constexpr auto kCommandLineTexts = std::to_array<CatalogueEntry>({
    {Message::Usage,
     "usage: lumvane-host [--plugin PATH] [--backups DIR] [--keep N] [--force] [--lang ja|en] COMMAND\n"
     "\n"
     "Runs the recent-list cleaner of a plug-in module the way the editor does,\n"
     "with a preview before and a backup to undo it. Close the editor before run\n"
     "and restore: an editor that writes its lists back when it exits would undo\n"
     "the change.\n"
     "\n"
     "commands:\n"
     "  info            the module's name, version and width, then its texts,\n"
     "                  bitmaps and status answer\n"
     "  list            both recent lists, each entry marked with what the\n"
     "                  command would do to it; changes nothing\n"
     "  run             saves a backup of both lists, runs the command, and shows\n"
     "                  what it removed and where each survivor went; a run that\n"
     "                  removes nothing keeps no backup\n"
     "  restore [FILE]  puts both lists back as a backup saved them (default: the\n"
     "                  newest backup made by run), after showing what changes;\n"
     "                  all or nothing\n"
     "\n"
     "options:\n"
     "  --plugin PATH   the module to load (default: Lumvane.dll beside this\n"
     "                  program); for info, list and run\n"
     "  --backups DIR   the folder of backups, for run and restore (default:\n"
     "                  %LOCALAPPDATA%\\Lumvane\\backups)\n"
     "  --keep N        keep the newest N backups of each kind, for run and restore\n"
     "                  (default: {keep})\n"
     "  --force         restore even though the lists changed since the backup's\n"
     "                  command left them; what changed is discarded (and saved)\n"
     "  --lang ja|en    the language it speaks: ja Japanese, en English (default:\n"
     "                  Windows' display language, Japanese for Japanese and English\n"
     "                  for every other; English to a file or pipe whose code page\n"
     "                  cannot spell Japanese); for every command and for help\n"
     "  --help          this text (also -h, -?, /?, /h, /help, help); wherever a\n"
     "                  help word stands, even as an option's value, nothing is done\n"
     "  --version       the versions of this program and of the module (also -v,\n"
     "                  /v); takes --plugin PATH\n"
     "\n"
     "Every option may be written with a slash, as Windows programs take them:\n"
     "/plugin PATH, /backups DIR, /keep N, /force, /lang ja, /version. Case does\n"
     "not matter in commands, options and languages. Each option may be given once;\n"
     "a command refuses an option it does not use. A FILE written as a slash and one\n"
     "word (/old) is read as an option: write \\old or .\\old for such a file.\n"
     "\n"
     "exit codes: 0 done; 1 the module, the registry or a backup failed, and\n"
     "nothing was changed; 2 bad usage; 3 restore refused, as the lists changed\n"
     "since the backup's command left them or that cannot be told (nothing was\n"
     "changed); 4 the lists were changed, then a step failed: the message names\n"
     "the backup of the lists as they were and the line that undoes the change,\n"
     "or says why there is none; 5 list found the lists changed while it ran, by\n"
     "another program or by the module past its preview copy (this tool changed\n"
     "nothing)\n"
     "\n"
     "Output: UTF-16 to a console window. To a file or pipe: the console's output\n"
     "code page (chcp; 65001 is UTF-8), with what that page cannot spell escaped\n"
     "(<e9>, <U+30E1>); with no console at all, UTF-8 without a byte-order mark.\n",
     "使い方: lumvane-host [--plugin PATH] [--backups DIR] [--keep N] [--force] [--lang ja|en] COMMAND\n"
     "\n"
     "プラグイン モジュールの最近使ったファイル／フォルダーの整理を、エディターと\n"
     "同じ方法で実行します。実行前にプレビューを表示し、元に戻すためのバックアップを\n"
     "保存します。run と restore の前にエディターを閉じてください。終了時に一覧を\n"
     "書き戻すエディターは、変更を元に戻してしまいます。\n"
     "\n"
     "コマンド:\n"
     "  info            モジュールの名前、バージョン、ビット数と、テキスト、\n"
     "                  ビットマップ、状態の応答を表示します\n"
     "  list            両方の一覧を、各項目にコマンドが行う処理を付けて表示します。\n"
     "                  何も変更しません\n"
     "  run             両方の一覧のバックアップを保存してからコマンドを実行し、\n"
     "                  削除した項目と残った項目の移動先を表示します。何も削除\n"
     "                  しなかった場合、バックアップは残しません\n"
     "  restore [FILE]  両方の一覧をバックアップの保存時の状態に戻します (既定:\n"
     "                  run が作成した最新のバックアップ)。変更内容を表示して\n"
     "                  から、すべてを戻すか、何も変更しません\n"
     "\n"
     "オプション:\n"
     "  --plugin PATH   読み込むモジュール (既定: このプログラムと同じフォルダーの\n"
     "                  Lumvane.dll)。info、list、run で使います\n"
     "  --backups DIR   バックアップのフォルダー。run と restore で使います (既定:\n"
     "                  %LOCALAPPDATA%\\Lumvane\\backups)\n"
     "  --keep N        種類ごとに最新の N 個のバックアップを残します。run と\n"
     "                  restore で使います (既定: {keep})\n"
     "  --force         バックアップを作成したコマンドの実行後に一覧が変更されて\n"
     "                  いても元に戻します。その変更は破棄されます (破棄される\n"
     "                  内容は保存されます)\n"
     "  --lang ja|en    表示する言語: ja は日本語、en は英語 (既定: Windows の\n"
     "                  表示言語。日本語なら日本語、それ以外は英語です。日本語を\n"
     "                  表せないコード ページのファイルやパイプには英語で出力\n"
     "                  します)。すべてのコマンドとヘルプで使えます\n"
     "  --help          このテキスト (-h、-?、/?、/h、/help、help でも表示\n"
     "                  します)。ヘルプの語がどこにあっても (オプションの値の\n"
     "                  位置でも) 何も実行しません\n"
     "  --version       このプログラムとモジュールのバージョン (-v、/v でも\n"
     "                  表示します)。--plugin PATH を指定できます\n"
     "\n"
     "すべてのオプションは、Windows のプログラムと同じくスラッシュでも書けます:\n"
     "/plugin PATH、/backups DIR、/keep N、/force、/lang ja、/version。コマンド、\n"
     "オプション、言語の大文字と小文字は区別しません。各オプションは 1 回だけ指定\n"
     "できます。コマンドが使わないオプションを指定するとエラーになります。スラッシュ\n"
     "と 1 語だけの FILE (/old) はオプションとして読まれます。そのようなファイルは\n"
     "\\old または .\\old と書いてください。\n"
     "\n"
     "終了コード: 0 完了。1 モジュール、レジストリ、またはバックアップでエラーが\n"
     "発生し、何も変更されていません。2 使い方の誤り。3 バックアップを作成した\n"
     "コマンドの実行後に一覧が変更されたか、それを判断できないため、元に戻す処理を\n"
     "中止しました (何も変更されていません)。\n"
     "4 一覧を変更した後で処理に失敗しました。メッセージに変更前の一覧の\n"
     "バックアップと元に戻すためのコマンドが表示されます (ない場合はその理由が\n"
     "表示されます)。\n"
     "5 list の実行中に、他のプログラム、またはプレビュー用のコピーの外に書き込んだ\n"
     "モジュールによって一覧が変更されました (このツールは何も変更していません)\n"
     "\n"
     "出力: コンソール ウィンドウには UTF-16 で出力します。ファイルやパイプには\n"
     "コンソールの出力コード ページ (chcp。65001 は UTF-8) で出力し、そのコード\n"
     "ページで表せない文字は (<e9>、<U+30E1>) と表示します。\n"
     "コンソールがない場合は、バイト オーダー マークなしの UTF-8 で出力します。\n"},
    {Message::ShortUsage,
     "usage: lumvane-host [--plugin PATH] [--backups DIR] [--keep N] [--force] [--lang ja|en] COMMAND\n"
     "commands: info, list, run, restore [FILE]; \"lumvane-host --help\" tells more\n",
     "使い方: lumvane-host [--plugin PATH] [--backups DIR] [--keep N] [--force] [--lang ja|en] COMMAND\n"
     "コマンド: info、list、run、restore [FILE]。詳しくは \"lumvane-host --help\" を実行してください\n"},
    {Message::HowToRun,
     "lumvane-host is a command-line program: it does nothing when opened by itself.\n"
     "Open a Command Prompt in its folder (in Explorer, type cmd into the folder's\n"
     "address bar and press Enter) and type, for example:\n"
     "\n"
     "  lumvane-host info      the plug-in's name, version and width\n"
     "  lumvane-host list      what the command would remove; changes nothing\n"
     "  lumvane-host --help    every command and option\n",
     "lumvane-host はコマンド ライン プログラムです。単独で開いても何もしません。\n"
     "このフォルダーでコマンド プロンプトを開き (エクスプローラーでフォルダーの\n"
     "アドレス バーに cmd と入力して Enter キーを押します)、たとえば次のように\n"
     "入力してください。\n"
     "\n"
     "  lumvane-host info      プラグインの名前、バージョン、ビット数\n"
     "  lumvane-host list      コマンドが削除する項目 (何も変更しません)\n"
     "  lumvane-host --help    すべてのコマンドとオプション\n"},
    {Message::PressEnter, "\nPress Enter to close this window.\n",
     "\nEnter キーを押すと、このウィンドウを閉じます。\n"},
    {Message::EditorRunning,
     "lumvane-host: warning: EmEditor is running; it may write its recent lists back when it "
     "exits, undoing this. Close it, then check the lists (lumvane-host list).\n",
     "lumvane-host: 警告: EmEditor が実行中です。終了時に最近使ったファイル／フォルダーの一覧を"
     "書き戻し、この変更が元に戻る可能性があります。EmEditor を閉じてから、一覧を確認して"
     "ください (lumvane-host list)。\n"},
    {Message::ToolSaid, "lumvane-host: {message}\n", "lumvane-host: {message}\n"},
    {Message::NoCommand, "no command given", "コマンドが指定されていません"},
    {Message::NotUsedButByInfoListRun, "{option} is not used by {command} (it is for info, list and run)",
     "{option} は {command} では使えません (info、list、run で使います)"},
    {Message::NotUsedButByRunRestore, "{option} is not used by {command} (it is for run and restore)",
     "{option} は {command} では使えません (run と restore で使います)"},
    {Message::NotUsedButByRestore, "{option} is not used by {command} (it is for restore only)",
     "{option} は {command} では使えません (restore だけで使います)"},
    {Message::UnknownOption, "unknown option {option}", "不明なオプションです: {option}"},
    {Message::UnknownOptionNear, "unknown option {option} (did you mean \"{nearest}\"?)",
     "不明なオプションです: {option} (\"{nearest}\" のことですか?)"},
    {Message::UnknownCommand, "unknown command \"{word}\"", "不明なコマンドです: \"{word}\""},
    {Message::UnknownCommandNear, "unknown command \"{word}\" (did you mean \"{nearest}\"?)",
     "不明なコマンドです: \"{word}\" (\"{nearest}\" のことですか?)"},
    {Message::EmptyRestoreFile, "restore was given an empty file name (leave FILE out for the newest backup)",
     "restore に空のファイル名が指定されました (最新のバックアップを使うには FILE を省略してください)"},
    {Message::UnexpectedArgument, "unexpected argument \"{argument}\" after {command}",
     "{command} の後に不要な引数があります: \"{argument}\""},
    {Message::GivenTwice, "{option} is given twice", "{option} が 2 回指定されています"},
    {Message::KeepRange, "--keep needs a number of backups from 1 to {most}",
     "--keep には 1 から {most} までのバックアップの数を指定してください"},
    {Message::NeedsPath, "{option} needs a path", "{option} にはパスを指定してください"},
    {Message::LanguageNeeded, "{option} needs a language: ja (Japanese) or en (English)",
     "{option} には言語を指定してください (日本語は ja、英語は en)"},
    {Message::UnknownLanguage, "unknown language \"{word}\" for {option} (ja or en)",
     "{option} の言語が不明です: \"{word}\" (ja または en を指定してください)"},
    {Message::UnknownLanguageNear, "unknown language \"{word}\" for {option} (did you mean \"{nearest}\"?)",
     "{option} の言語が不明です: \"{word}\" (\"{nearest}\" のことですか?)"},
});

}  // namespace

// The table itself is private to its source, so this function is the way in, and kTables in
// Catalogue.cpp lists it. An entry's two wordings should use the same placeholder names: one that
// only the Japanese has, and the caller does not fill, makes Said throw in Japanese alone. A brace
// in a wording always opens a placeholder if a closing one follows, whereas %LOCALAPPDATA% is
// printed as written, since no printf-style formatting is involved. KeepRange filled with most =
// 50 ends in "from 1 to 50".
std::span<const CatalogueEntry> CommandLineTexts() {
    // The array converts to a span that only points at it. That is sound because the array has
    // static storage and lives as long as the program, so callers may keep the span, or a pointer
    // to an entry as Find does, without copying. Its length comes from std::to_array, so a new
    // entry needs no count changed here.
    return kCommandLineTexts;
}
