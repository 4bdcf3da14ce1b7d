/*
 * Gives an entry's text, or an empty one when EntryFromValue reads none.
 */
#include "lists/EntryText.h"

#include <optional>

std::wstring EntryText(const zvk::ZNamedValue& value) {
    const std::optional<RecentEntry> entry = EntryFromValue(value);
    return entry ? entry->path : std::wstring();
}
