#pragma once

#include "RecentListKeys.h"

#include <string>
#include <vector>

// How the suite talks to the child runs of its own program: each child loads
// the module, replaces some of its imports, runs OnCommand once and writes what
// it counted to a report file. Each child is a separate host, so a kill or a
// crash takes only it down and the parent can inspect the lists afterwards.
namespace reliability {

/// The first argument that makes this program a child run.
inline constexpr char kChildFlag[] = "--child";

/// The exit codes a child ends with on purpose; any other one is a crash.
enum ChildExit : unsigned {
    kReturned = 0,       ///< OnCommand returned to the host
    kKilled = 77,        ///< ended by the planned kill at a registry change
    kBadArguments = 91,  ///< the codes from here on are faults of the test set-up
    kNoScratchKey = 92,
    kNoModule = 93,
    kNoExport = 94,
    kNoImport = 95,
    kNoReport = 96,
};

/// The faults one child run injects into the module; 0 or empty: none of that kind.
/// Calls are numbered from 1 while OnCommand runs.
/// The module's cleaning pass uses the wide functions only; those are the ones replaced.
struct FaultPlan {
    int killAtChange = 0;  ///< RegSetValueExW/RegDeleteValueW call k ends the process instead of running
    int failWrite = 0;     ///< RegSetValueExW call k fails without writing
    int failDelete = 0;    ///< RegDeleteValueW call k fails without deleting
    int failRead = 0;      ///< RegQueryValueExW call k fails without reading
    /// Before RegQueryValueExW call k runs, its value (when it exists) is
    /// replaced through the real RegSetValueExW by a REG_SZ of `growTo`, longer
    /// than the caller's buffer: as if the editor wrote it between the query
    /// that reported the old size and this one.
    int growAtRead = 0;
    std::string growTo;             ///< plain ASCII, so that it passes the command line unchanged
    int failAllocation = 0;         ///< malloc call k returns null
    int failThreadAllocations = 0;  ///< 1: every malloc call on the module's query threads returns null
    int dropFileListAtQuery = 0;    ///< the file list key is deleted at GetFileAttributesW call k
    int dropFileListAtWrite = 0;    ///< ... or at RegSetValueExW call k, before the write
    std::string offlineRoot;        ///< "\\server\share": attribute queries below it answer ERROR_BAD_NETPATH
    /// "\\server\share": attribute queries below it never return, so the
    /// module's thread for it is still blocked when the child host ends.
    std::string stuckRoot;
    /// The module waits at most this many milliseconds for its places (its
    /// WaitForSingleObject capped): the deadline, shortened so that a stuck
    /// place costs each child little time.
    int answerWaitCap = 0;
    /// Another program writing the lists after the pass has read them: at
    /// the k-th attribute query on the thread that runs OnCommand (a local
    /// entry judged), or, with `writeAtWait`, as the module starts waiting for
    /// its places, `writerLists` (1 the file list, 2 the folder list, 3
    /// both) are changed as `writerChange` says, through the real functions.
    int writeAtQuery = 0;
    int writeAtWait = 0;  ///< 1: at the wait
    int writerLists = 0;
    /// "front": `writerEntry` put in front, every entry moved down one, as the
    /// editor adds a file it opened; "remove": the second entry removed, the
    /// later ones moved up; "rewrite": the whole list replaced by
    /// `writerEntry` and `writerGone`.
    std::string writerChange;
    std::string writerEntry;  ///< plain ASCII, as `growTo`
    std::string writerGone;
};

std::vector<std::string> ToArguments(const FaultPlan& plan);
/// False when `argument` is not a fault of the plan.
bool ParseArgument(const std::string& argument, FaultPlan& plan);

/// What a child counted while OnCommand ran.
struct CallCounts {
    int changes = 0;  ///< registry writes and deletes, attempted
    int writes = 0;
    int deletes = 0;
    int reads = 0;
    int allocations = 0;
    int queries = 0;         ///< attribute queries
    int offlineQueries = 0;  ///< ... of paths below the offline root
    int stuckQueries = 0;    ///< ... of paths below the stuck root (each stays blocked)
    /// With `failRead` or `growAtRead`: the value name of that read and which
    /// list key it was (1 the first key read, 2 the second); 0 when the read
    /// never came (or, growing, when its value did not exist).
    int faultedReadList = 0;
    std::string faultedReadName;
    int commandQueries = 0;  ///< attribute queries on the thread that runs OnCommand
    int writerActed = 0;     ///< 1 when the planned writer changed the lists
};

std::string Format(const CallCounts& counts);
bool Parse(const std::string& text, CallCounts& counts);

/// True when `path` lies below `root` ("\\server\share"), also written as
/// "\\?\UNC\server\share\..."; case-insensitive, as the platform compares names.
bool IsBelowRoot(const std::wstring& path, const std::wstring& root);

/// The HKEY_CURRENT_USER paths of the editor's two lists.
inline constexpr const char* kFileListKey = kRecentFileListKey;
inline constexpr const char* kFolderListKey = kRecentFolderListKey;

}  // namespace reliability
