#pragma once

#include "PathProbe.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

/// How long one command waits for the places it asks off its thread, in all,
/// counted from when it starts asking them.
inline constexpr std::chrono::milliseconds kAnswerTime{2000};

namespace place_queries {
class SharedAnswers;
}

/// The paths of one command that lie elsewhere than on a local disk (see
/// LocalDisks), asked on threads of their own so that no server or drive can
/// hold the editor's thread: one thread per place (server share, drive
/// letter), all at once, each asking its place's paths one after another with
/// the rules of PathProbe. The command waits for them until its deadline and
/// takes what has come by then; whatever comes later changes nothing, because
/// the threads write only into answers they share with this object, never
/// into the registry.
///
/// A place still being asked by an earlier pass (PlacesInFlight) is not asked
/// again: its paths have no answer at once. Each thread holds the module
/// loaded until it has returned (the editor may unload the module meanwhile)
/// and is never waited for outside the deadline, nor ended from outside.
class PlaceQueries {
public:
    PlaceQueries();
    /// Lets go of the answers; threads still asking keep them until they end.
    ~PlaceQueries();
    PlaceQueries(const PlaceQueries&) = delete;
    PlaceQueries& operator=(const PlaceQueries&) = delete;

    /// Adds an absolute path to be asked at its place; the ticket of its
    /// answer. The same text twice is asked once.
    std::size_t Add(const std::wstring& path);
    /// Starts asking every place at once; the deadline runs from here.
    void Start();
    /// Waits until every place has answered or `answerTime` after Start has passed.
    void Wait(std::chrono::milliseconds answerTime);
    /// A path's answer as it stood when the wait ended: NoAnswer when it had
    /// not come, or when its place was still being asked by an earlier pass.
    PathPresence Answer(std::size_t ticket) const;

private:
    struct Ticket {
        std::size_t line;
        std::size_t index;
    };

    place_queries::SharedAnswers* _answers;  ///< one reference of its count is this object's
    std::vector<Ticket> _tickets;
    std::unordered_map<std::wstring, std::size_t> _ticketOfPath;
    std::vector<std::size_t> _answeredByDeadline;  ///< per line
    unsigned long long _startedAt = 0;             ///< GetTickCount64 at Start
    bool _waiting = false;                         ///< some thread was started
};

/// The place a path is asked at: its reachability root ("\\server\share",
/// "X:"), or for another "\\?\" or "\\.\" path that prefix and its first
/// component ("\\.\pipe").
std::wstring QueryPlace(const std::wstring& path);
