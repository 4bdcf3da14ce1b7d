#pragma once

// Scoped holds of a slim reader/writer lock: released on every way out.

#include <windows.h>

class SharedLock {
public:
    explicit SharedLock(SRWLOCK& lock) noexcept : _lock(lock) { AcquireSRWLockShared(&_lock); }
    ~SharedLock() { ReleaseSRWLockShared(&_lock); }
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;

private:
    SRWLOCK& _lock;
};

class ExclusiveLock {
public:
    explicit ExclusiveLock(SRWLOCK& lock) noexcept : _lock(lock) { AcquireSRWLockExclusive(&_lock); }
    ~ExclusiveLock() { ReleaseSRWLockExclusive(&_lock); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    SRWLOCK& _lock;
};
