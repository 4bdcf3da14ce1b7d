#pragma once

#include "TempFolder.h"

#include <string>

namespace bench {

enum class EntryKind { File, Folder };

/// A fresh folder below %TEMP% holding `capacity` files and `capacity` folders
/// for generated lists to name, removed with everything in it when destroyed.
/// Throws std::runtime_error when it cannot be made.
///
/// The names are spread over subfolders of 100, as a user's documents are
/// spread over folders. Wine answers a name that is not there by reading its
/// whole folder for a match that differs in case only, so one folder of
/// 10,000 names would make every dead entry cost a scan of 10,000 names and
/// show Wine's quadratic cost instead of the command's.
class GeneratedPaths {
public:
    explicit GeneratedPaths(int capacity);
    GeneratedPaths(const GeneratedPaths&) = delete;
    GeneratedPaths& operator=(const GeneratedPaths&) = delete;

    int Capacity() const noexcept { return _capacity; }

    /// An existing file or folder for entry `index` (0-based, below Capacity()).
    std::string Existing(EntryKind kind, int index) const;
    /// A path beside Existing(kind, index) that is not there.
    std::string Missing(EntryKind kind, int index) const;

private:
    std::string Bucket(EntryKind kind, int index) const;

    testing::TempFolder _folder;
    int _capacity;
};

}  // namespace bench
