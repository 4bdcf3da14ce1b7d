#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

namespace hosttest {

/// Another program writing to the real recent file list while it lives: in
/// a loop, it adds "Writer-<n>" (n counting up) and removes its value of
/// three rounds before, so at any moment the key holds the writer's newest
/// three or four values, in a row, beside the list's own. It pauses a little
/// now and then, as a program writing bursts would.
class WriterLoop {
public:
    WriterLoop();
    ~WriterLoop();
    WriterLoop(const WriterLoop&) = delete;
    WriterLoop& operator=(const WriterLoop&) = delete;

    /// Stops the loop; the values it found gone when it came to remove
    /// them, and those of its last round that are gone: removed by another.
    std::vector<std::wstring> Stop();
    /// How many values it has written.
    int Written() const { return _written.load(); }

private:
    static DWORD WINAPI Run(void* self);
    void Loop();

    std::atomic<bool> _stop{false};
    std::atomic<int> _written{0};
    std::vector<std::wstring> _gone;
    HANDLE _thread = nullptr;
};

/// The writer's value name for round `n`.
std::wstring WriterValueName(int n);
/// The round a value name of the writer's stands for; -1 for any other name.
int WriterRound(const std::wstring& name);

}  // namespace hosttest
