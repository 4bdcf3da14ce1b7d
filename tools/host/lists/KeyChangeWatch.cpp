#include "lists/KeyChangeWatch.h"

KeyChangeWatch::KeyChangeWatch(HKEY key) noexcept : _event(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (!_event) return;
    // Asynchronous: the event is set on the first change, and the watch ends when the key is closed.
    if (RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, _event, TRUE) != ERROR_SUCCESS) {
        CloseHandle(_event);
        _event = nullptr;
    }
}

KeyChangeWatch::~KeyChangeWatch() {
    if (_event) CloseHandle(_event);
}

bool KeyChangeWatch::Changed() const noexcept {
    return _event && WaitForSingleObject(_event, 0) == WAIT_OBJECT_0;
}
