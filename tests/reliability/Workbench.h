#pragma once

#include "ChildLauncher.h"
#include "ListChecks.h"
#include "TempFolder.h"

#include <string>
#include <vector>

namespace reliability {

/// The files and folders the lists point into, in a fresh temporary folder:
/// a.txt, b.txt, c.txt, a code page 932 name whose trail byte is '\'
/// (kJapaneseName), the folders d1, d2, d3, and the child hosts' current
/// folder "cwd" holding the files "ab" and "e". Names starting with "gone"
/// never exist. Runs the child hosts that clean the lists.
class Workbench {
public:
    Workbench();
    /// Also removes the long-path files, which the narrow API cannot name.
    ~Workbench();
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    /// Full path of `name` in the folder.
    std::string At(const std::string& name) const { return _folder.Join(name); }
    /// The child hosts' current folder, which relative entries resolve against.
    const std::string& WorkingFolder() const noexcept { return _workingFolder; }
    /// Creates a file (and its folders) in the folder; its full path.
    std::string MakeFile(const std::string& relative) const { return _folder.MakeFile(relative); }
    /// A file whose full path is exactly `length` characters long, made
    /// through the wide API's "\\?\" form, so lengths past the narrow API's
    /// limit exist too.
    std::string MakeFileOfPathLength(std::size_t length);

    /// One child host: OnCommand over the scratch key, with `plan`.
    ChildOutcome Run(const Scratch& scratch, const FaultPlan& plan = {}) const;

    static constexpr char kJapaneseName[] = "\x95\x5C.txt";

private:
    testing::TempFolder _folder;
    std::string _workingFolder;
    std::string _reports;
    std::vector<std::wstring> _longFiles;
};

}  // namespace reliability
