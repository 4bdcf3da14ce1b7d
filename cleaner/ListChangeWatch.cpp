#include "ListChangeWatch.h"

ListChangeWatch::ListChangeWatch(const zvk::ZRegistry& key) {
    // Manual reset: once set by a change it stays set for every later look.
    _event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    _armed = _event && key.NotifyValueChange(_event) == ERROR_SUCCESS;
}

ListChangeWatch::~ListChangeWatch() {
    // A request still pending holds the event object itself, not this handle.
    if (_event) CloseHandle(_event);
}

bool ListChangeWatch::Unchanged() const {
    return _armed && WaitForSingleObject(_event, 0) == WAIT_TIMEOUT;
}
