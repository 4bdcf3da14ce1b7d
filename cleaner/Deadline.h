#pragma once

#include <chrono>

/// The moment by which the command must have its answers, on GetTickCount64's
/// clock: taken where the editor calls the command, so that reading the lists
/// and sorting their places count against the one bound too.
class Deadline {
public:
    /// `span` from now.
    static Deadline FromNow(std::chrono::milliseconds span) noexcept;

    /// This deadline, `span` later.
    Deadline Later(std::chrono::milliseconds span) const noexcept {
        return Deadline(_tick + static_cast<unsigned long long>(span.count() > 0 ? span.count() : 0));
    }
    /// This deadline, `ms` earlier.
    Deadline Earlier(unsigned long long ms) const noexcept { return Deadline(_tick > ms ? _tick - ms : 0); }
    /// Milliseconds left; 0 once passed.
    unsigned long long LeftMs() const noexcept;
    /// True when something that takes `ms` from now would be done in time.
    bool Allows(unsigned long long ms) const noexcept;
    unsigned long long Tick() const noexcept { return _tick; }

private:
    explicit Deadline(unsigned long long tick) noexcept : _tick(tick) {}
    unsigned long long _tick;
};
