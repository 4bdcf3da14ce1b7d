#pragma once

#include "LocalDisks.h"
#include "PathProbe.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

/// How long one command waits for the places it asks: for servers and
/// drives other than local disks in all, counted from when it starts asking
/// them; for a local disk, since its last answer.
inline constexpr std::chrono::milliseconds kAnswerTime{2000};

/// The module's query threads at most, whatever the lists name. Each costs
/// 256 KB of stack reservation on Windows, and under Wine about 2 MB of
/// address space whatever its stack (48 threads: 98 MB, measured): 16 keep
/// even the worst list within 32 MB of a 32-bit editor's address space, and
/// 12 places asked at once already outrun what a pass judges within its
/// deadline (10,000 servers answering at once take well under it).
inline constexpr long kQueryThreads = 16;
/// Of those, what places other than local disks may hold, stuck or not: the
/// rest stay for the local disks, which a dozen stuck servers must not shut out.
inline constexpr long kElsewhereThreads = 12;
/// Threads asking one place at once, once it has answered: a place that takes
/// 150 ms a query gets through some 70 paths in a 2 s pass, one that takes
/// 400 ms some 20.
inline constexpr int kAskersPerPlace = 6;

namespace place_queries {
class SharedAnswers;
struct Query;
struct PlaceLine;
}  // namespace place_queries

/// The absolute paths of one command, asked on threads of ours so that no
/// server or drive can hold the editor's thread. A place is a server (all its
/// shares), a drive letter, or a device namespace; each is asked by one
/// thread until it has answered once, then by up to kAskersPerPlace. A local
/// disk (LocalDisks) has a thread of its own, and is waited for as long as it
/// keeps answering; every other place is waited for until the deadline. The
/// command takes what has come by then; whatever comes later changes
/// nothing, because the threads write only into answers they share with this
/// object, never into the registry, and they take no more of its queries.
///
/// A place still being asked by an earlier pass (PlacesInFlight) is not asked
/// again: its paths have no answer. What a pass could not judge is asked
/// first by the next (AnswerHistory). Each thread holds the module loaded
/// until it has returned (the editor may unload the module meanwhile), is
/// never waited for outside the deadline, nor ended from outside.
class PlaceQueries {
public:
    PlaceQueries();
    /// Lets go of the answers; threads still asking keep them until they end.
    ~PlaceQueries();
    PlaceQueries(const PlaceQueries&) = delete;
    PlaceQueries& operator=(const PlaceQueries&) = delete;

    /// Adds an absolute path of list `list` (0, 1, ...); the ticket of its
    /// answer. The same text is asked once; on a local disk once per list,
    /// with a memory of unreachable roots of each list's own, so that a list
    /// costs exactly the queries of a pass over it alone.
    std::size_t Add(const std::wstring& path, std::size_t list);
    /// Starts asking; the deadline runs from here.
    void Start();
    /// Waits until every place has answered, or `answerTime` after Start has
    /// passed and no local disk has answered for `answerTime`.
    void Wait(std::chrono::milliseconds answerTime);
    /// A path's answer as it stood when the wait ended: NoAnswer when it had
    /// not come, or when its place was still being asked by an earlier pass.
    PathPresence Answer(std::size_t ticket) const;

private:
    /// A place's or root's name with its RootHash, worked out once.
    struct HashedName {
        std::wstring text;
        std::size_t hash;
        bool operator==(const HashedName& other) const;
    };
    struct RootKey {
        HashedName root;
        std::size_t list;  ///< for a local disk; 0 elsewhere
        bool operator==(const RootKey& other) const = default;
    };
    struct NameHash {
        std::size_t operator()(const HashedName& name) const noexcept { return name.hash; }
        std::size_t operator()(const RootKey& key) const noexcept { return key.root.hash ^ key.list; }
    };

    place_queries::PlaceLine& LineOf(HashedName place, bool local);

    place_queries::SharedAnswers* _answers;  ///< one reference of its count is this object's
    LocalDisks _disks;
    std::vector<place_queries::Query*> _tickets;
    std::unordered_map<std::wstring, std::size_t> _ticketOfPath;                    ///< elsewhere
    std::vector<std::unordered_map<std::wstring, std::size_t>> _ticketOfLocalPath;  ///< per list
    std::unordered_map<HashedName, place_queries::PlaceLine*, NameHash> _lineOfPlace;
    std::unordered_map<RootKey, RootProbe*, NameHash> _probeOfRoot;
    std::vector<PathPresence> _answered;  ///< per ticket, as the wait ended
    unsigned long long _startedAt = 0;    ///< GetTickCount64 at Start
    bool _waiting = false;                ///< some thread was started
    bool _elsewhereAsked = false;         ///< some thread for a place other than a local disk
};
