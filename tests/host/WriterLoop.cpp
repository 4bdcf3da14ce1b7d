#include "WriterLoop.h"

#include "RecentListKeys.h"

#include <windows.h>

namespace hosttest {

namespace {

constexpr int kWindow = 3;
const std::wstring kPrefix = L"Writer-";

}  // namespace

std::wstring WriterValueName(int n) {
    return kPrefix + std::to_wstring(n);
}

int WriterRound(const std::wstring& name) {
    if (name.compare(0, kPrefix.size(), kPrefix) != 0 || name.size() == kPrefix.size()) return -1;
    int n = 0;
    for (std::size_t i = kPrefix.size(); i < name.size(); ++i) {
        if (name[i] < L'0' || name[i] > L'9') return -1;
        n = n * 10 + (name[i] - L'0');
    }
    return n;
}

WriterLoop::WriterLoop() : _thread(CreateThread(nullptr, 0, &WriterLoop::Run, this, 0, nullptr)) {}

WriterLoop::~WriterLoop() {
    if (_thread) Stop();
}

DWORD WINAPI WriterLoop::Run(void* self) {
    static_cast<WriterLoop*>(self)->Loop();
    return 0;
}

void WriterLoop::Loop() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRecentFileListKeyW, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    const std::wstring text = L"C:\\written by another program.txt";
    for (int n = 0; !_stop.load(); ++n) {
        const std::wstring name = WriterValueName(n);
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        _written.store(n + 1);
        if (n >= kWindow) {
            const std::wstring old = WriterValueName(n - kWindow);
            if (RegDeleteValueW(key, old.c_str()) == ERROR_FILE_NOT_FOUND) _gone.push_back(old);
        }
        // Bursts of a few values, then a pause: most reads find a calm moment, some do not.
        Sleep(n % 8 == 7 ? 25 : 1);
    }
    RegCloseKey(key);
}

std::vector<std::wstring> WriterLoop::Stop() {
    _stop.store(true);
    if (_thread) {
        WaitForSingleObject(_thread, INFINITE);
        CloseHandle(_thread);
        _thread = nullptr;
    }
    const int written = _written.load();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRecentFileListKeyW, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        for (int n = written > kWindow ? written - kWindow : 0; n < written; ++n) {
            const std::wstring name = WriterValueName(n);
            if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
                ERROR_FILE_NOT_FOUND)
                _gone.push_back(name);
        }
        RegCloseKey(key);
    }
    return _gone;
}

}  // namespace hosttest
