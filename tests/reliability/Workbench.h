#pragma once

#include "ChildLauncher.h"
#include "ListChecks.h"
#include "TempFolder.h"

#include <string>
#include <vector>

namespace reliability {

/// The files and folders the lists point into, in a fresh temporary folder:
/// a.txt, b.txt, c.txt, a name whose code page 932 form has the trail byte '\'
/// (kJapaneseName), the folders d1, d2, d3, and the child hosts' current
/// folder "cwd" holding the files "ab" and "e". Names starting with "gone"
/// never exist. Paths are UTF-8 text; files and folders are made through the
/// wide API, so any name can exist. Runs the child hosts that clean the lists.
class Workbench {
public:
    Workbench();
    /// Removes what it made itself, which the narrow clean-up cannot name.
    ~Workbench();
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    /// Full path of `name` (UTF-8) in the folder.
    std::string At(const std::string& name) const { return _path + "\\" + name; }
    /// The child hosts' current folder (ANSI), which relative entries would resolve against.
    const std::string& WorkingFolder() const noexcept { return _workingFolder; }
    /// Creates a file (and its folders) in the folder; its full path.
    std::string MakeFile(const std::string& relative);
    /// Creates a folder (and its parents) in the folder; its full path.
    std::string MakeFolder(const std::string& relative);
    /// A file whose full path is exactly `length` characters long, made
    /// through the "\\?\" form, so lengths past MAX_PATH exist too.
    std::string MakeFileOfPathLength(std::size_t length);

    /// One child host: OnCommand over the scratch key, with `plan`.
    ChildOutcome Run(const Scratch& scratch, const FaultPlan& plan = {}) const;

    /// 表.txt: 0x95 0x5C in code page 932.
    static constexpr char kJapaneseName[] = "\xE8\xA1\xA8.txt";

private:
    void MakeParents(const std::string& path);

    testing::TempFolder _folder;
    std::string _path;  // the folder's, UTF-8
    std::string _workingFolder;
    std::string _reports;
    std::vector<std::wstring> _made;  // in the order made, "\\?\" form
};

}  // namespace reliability
