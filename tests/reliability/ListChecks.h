#pragma once

#include "ChildLauncher.h"
#include "ScratchRegistry.h"
#include "StoredText.h"

#include <optional>
#include <string>
#include <vector>

namespace reliability {

/// A list key's contents; nullopt: the key does not exist.
using ListValues = std::optional<ValueMap>;

/// The suite's figures, summed over every scenario.
struct Figures {
    int scenarios = 0;
    int survivorsLost = 0;   ///< entries the rules keep that were no longer in their list afterwards
    int hostCrashes = 0;     ///< child hosts that ended with an exit code nobody planned
    int changesOutside = 0;  ///< registry values or keys changed outside File1..FileR of the two lists
};
Figures& Totals();

/// File1..FileN holding `texts` (UTF-8) as the editor stores them (REG_SZ, UTF-16).
ValueMap Numbered(const std::vector<std::string>& texts);

/// What a scenario expects of one list afterwards.
struct ListExpectation {
    /// Each must still stand somewhere in the list's readable run.
    std::vector<std::string> survivors;
    /// When set: the list's positions File1..FileR afterwards (R: its length
    /// before the run), exactly; positions not named must be gone.
    std::optional<ValueMap> positions;
    /// The scenario itself deletes the list key while the pass runs.
    bool keyGone = false;
};
/// The rules' net effect: the survivors renumbered File1..FileK, the rest gone.
ListExpectation NetEffect(const std::vector<std::string>& survivors);
/// Only that every survivor is still in the list (an interrupted pass).
ListExpectation Keeping(const std::vector<std::string>& survivors);

/// HKEY_CURRENT_USER of this process redirected to a fresh scratch key for
/// one scenario, holding keys beside the lists that no pass may touch. A child
/// host redirects its own HKEY_CURRENT_USER to the same key by its path.
class Scratch {
public:
    Scratch();
    const std::string& Path() const noexcept { return _currentUser.ScratchPath(); }
    /// Writes a list key's values as stored (nullopt: removes the key).
    void SetList(const char* key, const ListValues& values) const;
    /// Every key and value below the scratch key, as stored.
    ValueMap Snapshot() const;

private:
    testing::RedirectedCurrentUser _currentUser;
};

/// The texts (UTF-8) of File1, File2, ... of a list in a snapshot, up to the
/// first position that is missing or holds no data: the list as the rules read it.
std::vector<std::string> ReadableRun(const ValueMap& snapshot, const char* key);

/// Counts the outcome in the figures: a crash unless the child ended with
/// `expected` or another code it ends with on purpose.
void CheckExit(const ChildOutcome& outcome, unsigned expected, const std::string& context);

/// `snapshot` with the positions of list `key` replaced by File1..FileN of
/// `texts`: the lists as another program left them while the pass ran, for
/// CheckLists to compare with.
ValueMap WithList(const ValueMap& snapshot, const char* key, const std::vector<std::string>& texts);

/// Compares a snapshot after a run with the one before: nothing outside the
/// positions File1..FileR of the two lists changed, every survivor is still
/// in its list, and the positions are as expected. Adds to the figures.
void CheckLists(const ValueMap& before, const ValueMap& after, const ListExpectation& files,
                const ListExpectation& folders, const std::string& context);

/// Whether the positions of both lists are as expected (see CheckLists),
/// without counting or reporting anything.
bool PositionsAre(const ValueMap& before, const ValueMap& after, const ListExpectation& files,
                  const ListExpectation& folders);

/// Printable text of UTF-8 text or other bytes: zeros shown as \0, bytes
/// outside ASCII as \xNN, long data cut short.
std::string Printable(const std::string& bytes);

}  // namespace reliability
