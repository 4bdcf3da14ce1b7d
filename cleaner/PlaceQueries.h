#pragma once

#include "Deadline.h"
#include "PathProbe.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

/// How long one command may wait for the places it asks, counted from the
/// editor's call: reading the lists, sorting their places and waiting for the
/// answers all fit in it, and writing back what was judged follows.
inline constexpr std::chrono::milliseconds kAnswerTime{2000};

/// The module's query threads for places other than local disks, whatever the
/// lists name. Each costs 256 KB of stack reservation on Windows, and under
/// Wine about 2 MB of address space whatever its stack (48 threads: 98 MB,
/// measured); 12 places asked at once already outrun what a pass judges
/// within its deadline (10,000 servers answering at once take well under it).
inline constexpr long kElsewhereThreads = 12;
/// The threads for the local disks, a share of their own, so that no number
/// of stuck servers can shut them out, nor the disks the servers: enough for
/// one slow disk to be asked kAskersPerPlace paths at a time with
/// kSlotsKeptFree left for the other disks' first queries.
inline constexpr long kLocalDiskThreads = 8;
/// Moving the entries a pass could not judge, to make room for the dead ones
/// above them, is always worth it for at most this many entries (tens of
/// milliseconds of writes); a longer move only when it moves no more of them
/// than there are dead ones above, which the next pass would otherwise ask
/// again.
inline constexpr std::size_t kMovingAnyway = 1000;
/// Both shares: 20 threads keep even the worst lists within 40 MB of a
/// 32-bit editor's address space under Wine, and 5 MB of reservation on Windows.
inline constexpr long kQueryThreads = kElsewhereThreads + kLocalDiskThreads;
/// Threads asking one place at once, once it has answered: a place that
/// takes 150 ms a query gets through some 70 paths in a 2 s pass, one that
/// takes 1.5 s six. Also what a place that answers and then goes silent can
/// hold: the threads that were asking it then.
inline constexpr int kAskersPerPlace = 6;
/// Of each share, what a place's further askers never take: those slots stay
/// for the first query of places not asked yet, so two places that go silent
/// with all their askers still leave room for the next.
inline constexpr long kSlotsKeptFree = 2;
/// A query that takes this long says its place is slow: only then is a local
/// disk asked by more than one thread (a healthy disk answers within a
/// millisecond, and more threads would only cost their start), and a drive's
/// root asked before any of its paths is found missing (each miss would wait
/// for a second slow query otherwise).
inline constexpr unsigned kSlowQueryMs = 50;

namespace place_queries {
class SharedAnswers;
struct Query;
struct PlaceLine;
struct Progress;
}  // namespace place_queries

/// The absolute paths of one command, asked on threads of ours so that no
/// server, drive or disk can hold the editor's thread; not even a drive's
/// type is asked on it. A place is a server (all its shares), a drive letter,
/// or a device namespace. Each is asked by one thread until it has answered
/// once in the pass (or, slow in the last pass, from the start); then by up
/// to kAskersPerPlace, a local disk only when it is slow. Local disks and other places draw on
/// slots of their own (SlotPool); a drive letter waits in the local disks'
/// share until its type is known.
///
/// The command waits until its deadline and takes what has come by then;
/// whatever comes later changes nothing, because the threads write only into
/// answers they share with this object, never into the registry, and they
/// take no more of its queries. No query is started that the place's answer
/// time (its own, remembered from the last pass; or, for a place that has not
/// answered yet, the slowest of this pass) says cannot come back in time, so
/// no slot is held past the deadline by an answer that could not count.
///
/// A place still being asked by an earlier pass (PlacesInFlight) is not asked
/// again: its paths have no answer. What a pass could not judge is asked
/// first by the next, and what it found there on a place it did not get
/// through is not asked again by the next (AnswerHistory). How each thread
/// holds the module and what it shares, and gives them back, is
/// QueryThreads' matter.
class PlaceQueries {
public:
    PlaceQueries();
    /// Lets go of the answers; threads still asking keep them until they end.
    ~PlaceQueries();
    PlaceQueries(const PlaceQueries&) = delete;
    PlaceQueries& operator=(const PlaceQueries&) = delete;

    /// Adds an absolute path of list `list` (0, 1, ...); the ticket of its
    /// answer. The same text is asked once; on a drive letter once per list,
    /// with a memory of unreachable roots of each list's own for a local
    /// disk, so that a list costs exactly the queries of a pass over it alone.
    std::size_t Add(const std::wstring& path, std::size_t list);
    /// Starts asking; answers count until `deadline`.
    void Start(Deadline deadline);
    /// The same, until kAnswerTime from now.
    void Start();
    /// Waits until every place has answered or the deadline has come, but
    /// stops once what the answers so far would leave to write back, at
    /// `msPerWrite` a write or delete, would run past `writesBy`: what a dead
    /// entry makes the list rewrite is every entry of it after that one. Stops
    /// too once one list has been judged whole and another is begun that the
    /// write-back would leave as it stands (a dead entry above more entries
    /// without an answer than dead ones, and more than kMovingAnyway to move),
    /// when at the pace of the answers so far the rest of it could not be
    /// judged and written back in time: what more it judged now would be asked
    /// again by the next pass.
    void Wait(double msPerWrite, const Deadline& writesBy);
    /// Waits until every place has answered, the deadline has come or
    /// `answerTime` has passed since Start, for a caller that writes nothing.
    void Wait(std::chrono::milliseconds answerTime);
    /// A path's answer as it stood when the wait ended: NoAnswer when it had
    /// not come, or when its place was still being asked by an earlier pass.
    PathPresence Answer(std::size_t ticket) const;
    /// Whether that answer is the last pass's, carried over unasked (see
    /// AnswerHistory): it may keep an entry, never drop one.
    bool Carried(std::size_t ticket) const;

private:
    /// A place's or root's name with its RootHash, worked out once.
    struct HashedName {
        std::wstring text;
        std::size_t hash;
        bool operator==(const HashedName& other) const;
    };
    struct RootKey {
        HashedName root;
        std::size_t list;  ///< kBothLists, or the one list whose local disk it is
        bool operator==(const RootKey& other) const = default;
    };
    struct NameHash {
        std::size_t operator()(const HashedName& name) const noexcept { return name.hash; }
        std::size_t operator()(const RootKey& key) const noexcept { return key.root.hash ^ key.list; }
    };
    static constexpr std::size_t kBothLists = ~std::size_t{0};

    place_queries::PlaceLine& LineOf(HashedName place, wchar_t driveLetter);
    RootProbe& ProbeOf(const HashedName& root, std::size_t list);
    void WaitUntil(unsigned long long tick, double msPerWrite = 0, unsigned long long writesBy = 0);
    struct Pending {
        std::size_t writes = 0;        ///< writes and deletes the answers so far would make, at most
        bool notWorthWaiting = false;  ///< see Wait(msPerWrite, writesBy)
    };
    Pending WritesPending(const place_queries::Progress& progress, double msPerWrite, unsigned long long now,
                          unsigned long long writesBy) const;
    /// Holds back, unasked for the rest of the pass, each long list not begun
    /// yet that waits on places answering now behind the other lists, when at
    /// the pace of the answers so far it could not be judged and written back
    /// in time after them: judged in part, it would be left as it stands
    /// (RecentListCleaner), and every answer of it asked again by the next
    /// pass, which asks it first.
    void HoldBack(const place_queries::Progress& progress, double msPerWrite, unsigned long long now,
                  unsigned long long writesBy);
    /// Marks every query of none but held-back lists.
    void MarkHeldBack();

    place_queries::SharedAnswers* _answers;  ///< one reference of its count is this object's
    std::optional<Deadline> _deadline;       ///< fixed by Start
    std::vector<place_queries::Query*> _tickets;
    std::vector<std::vector<std::size_t>> _ticketsOfList;         ///< each list's tickets, in its order
    std::vector<bool> _heldBack;                                  ///< per list, see HoldBack
    std::unordered_map<std::wstring, std::size_t> _ticketOfPath;  ///< not on a drive letter
    std::vector<std::unordered_map<std::wstring, std::size_t>> _ticketOfDrivePath;  ///< per list
    std::unordered_map<HashedName, place_queries::PlaceLine*, NameHash> _lineOfPlace;
    std::unordered_map<RootKey, RootProbe*, NameHash> _probeOfRoot;
    std::vector<PathPresence> _answered;  ///< per ticket, as the wait ended
    unsigned long long _startedAt = 0;    ///< GetTickCount64 at Start
    bool _waiting = false;                ///< some thread was started
};
