#pragma once

#include "ZRegistry.h"

#include <windows.h>

/// Whether anyone has changed a list key's values since the watch was set: a
/// change notification on the key, set before the list is read and looked at
/// just before its first write, so that a list another program wrote
/// meanwhile (the editor adding a file it opened) is left as that program
/// made it. The pass's own writes set it too: it tells nothing after them.
///
/// Owns its event. The request it makes ends when the key is closed, before
/// or after the watch goes; either order is harmless.
class ListChangeWatch {
public:
    /// Sets the notification on `key`, which must be opened with KEY_NOTIFY.
    explicit ListChangeWatch(const zvk::ZRegistry& key);
    ~ListChangeWatch();
    ListChangeWatch(const ListChangeWatch&) = delete;
    ListChangeWatch& operator=(const ListChangeWatch&) = delete;

    /// False when the notification could not be set: no change could then be
    /// seen, so the list must not be written.
    bool Armed() const noexcept { return _armed; }

    /// True only while the watch is set and no value of the key has been
    /// added, changed or removed since; false too when that cannot be told.
    bool Unchanged() const;

private:
    HANDLE _event = nullptr;
    bool _armed = false;
};
