#include "Deadline.h"

#include <windows.h>

#include <algorithm>

Deadline Deadline::FromNow(std::chrono::milliseconds span) noexcept {
    return Deadline(GetTickCount64() + static_cast<unsigned long long>(std::max<long long>(span.count(), 0)));
}

unsigned long long Deadline::LeftMs() const noexcept {
    const unsigned long long now = GetTickCount64();
    return now < _tick ? _tick - now : 0;
}

bool Deadline::Allows(unsigned long long ms) const noexcept {
    return GetTickCount64() + ms <= _tick;
}
