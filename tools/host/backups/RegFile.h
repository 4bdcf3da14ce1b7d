#pragma once

#include "lists/RegistrySnapshot.h"
#include "text/Catalogue.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Backups of both recent lists in the registry editor's export format
// ("Windows Registry Editor Version 5.00", UTF-16LE with a byte-order mark,
// CR LF line ends), so the registry editor can read them too. Every value is
// kept exactly: plain text as "name"="text", anything else (other types, text
// with a line break, no terminator or an embedded zero) as hex bytes. A key
// that did not exist is written as [-key].
//
// Only files this tool writes are accepted back: the header, the marker line,
// exactly the two list keys in order, the closing line, each line in the one
// form the writer gives it. A file that was cut short or edited is refused.

/// Why a file is not an intact backup, and on which line (1-based; 0 for the
/// file as a whole). what() is the English; the phrase, with the line, is
/// said in the tool's language by whoever names the file.
class BackupFormatError : public std::runtime_error {
public:
    BackupFormatError(int line, const Phrase& reason);
    int Line() const noexcept { return _line; }
    /// The reason in English, without the line.
    const std::string& Reason() const noexcept { return _reason; }
    const Phrase& Told() const noexcept { return _told; }

private:
    Phrase _told;
    int _line;
    std::string _reason;
};

/// Where a backup stands among the others in its folder, kept in its header
/// so that the order depends neither on its name nor on the local clock.
/// Numbers run from 1 to kLargestBackupNumber, written in decimal without a
/// leading zero or a sign; the reader refuses any other stamp line, and the
/// writer writes none.
struct BackupStamp {
    unsigned long long number = 0;  ///< one more than any other backup's in the folder when written
    std::wstring madeUtc;           ///< "YYYY-MM-DD HH:MM:SS", for the reader
    bool operator==(const BackupStamp&) const = default;
};

/// The largest stamp number: eighteen digits, well inside the type.
inline constexpr unsigned long long kLargestBackupNumber = 999'999'999'999'999'999ull;

/// The backup's text, without the byte-order mark. Throws HostFailure for a
/// value that no .reg file can hold (a name with a line break or a zero),
/// or a stamp the reader would refuse.
std::wstring FormatBackupText(const ListsSnapshot& lists, const std::optional<BackupStamp>& stamp = {});
/// The backup as the bytes of its file: BOM and UTF-16LE.
std::string FormatBackupFile(const ListsSnapshot& lists, const std::optional<BackupStamp>& stamp = {});

/// A backup file's lists, and its stamp when it has one.
struct ParsedBackup {
    ListsSnapshot lists;
    std::optional<BackupStamp> stamp;
};
/// Reads a whole backup or record. Throws BackupFormatError.
ParsedBackup ParseBackup(const std::string& bytes);
/// The lists a backup file holds. Throws BackupFormatError.
ListsSnapshot ParseBackupFile(const std::string& bytes);

/// What the start of a file of this tool's says of it.
struct BackupHead {
    std::optional<BackupStamp> stamp;  ///< none in a record, or in a backup of an older version
};
/// Whether `bytes`, the start of a file, begin as every file this tool
/// writes does (byte-order mark, header and marker line), with the stamp
/// that follows when there is one. What it recognises its own files by,
/// whatever their names; nothing for any other file, and nothing for one
/// whose stamp line the reader would refuse (ParseBackup), so a file
/// ordered among the backups is never refused for its stamp.
std::optional<BackupHead> ReadBackupHead(std::string_view bytes);
/// How many bytes of a file ReadBackupHead needs.
std::size_t BackupHeadSize();

/// The largest file taken for a backup; the lists' keys hold far less.
inline constexpr std::size_t kMaxBackupFileSize = 16u << 20;

/// A value's data as a reader would want it shown: plain text as it is,
/// anything else in the .reg notation ("dword:00000001", "hex(2):43,00,...").
std::wstring DescribeValueData(const zvk::ZNamedValue& value);
