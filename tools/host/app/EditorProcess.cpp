#include "app/EditorProcess.h"

#include <windows.h>
#include <tlhelp32.h>

namespace {

class Snapshot {
public:
    Snapshot() noexcept : _handle(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)) {}
    ~Snapshot() {
        if (_handle != INVALID_HANDLE_VALUE) CloseHandle(_handle);
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    HANDLE Handle() const noexcept { return _handle; }

private:
    HANDLE _handle;
};

}  // namespace

bool EditorIsRunning() {
    const Snapshot snapshot;
    if (snapshot.Handle() == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.Handle(), &entry); more;
         more = Process32NextW(snapshot.Handle(), &entry)) {
        if (CompareStringOrdinal(entry.szExeFile, -1, L"EmEditor.exe", -1, TRUE) == CSTR_EQUAL) return true;
    }
    return false;
}

std::string EditorRunningWarning(Language language) {
    return Said(Message::EditorRunning, language);
}
