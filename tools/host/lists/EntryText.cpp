/*
 * Both functions rely on EntryFromValue; a value it rejects gives empty text and counts as no
 * entry.
 */
#include "lists/EntryText.h"

#include "RecentEntry.h"

#include <optional>

std::wstring EntryText(const zvk::ZNamedValue& value) {
    const std::optional<RecentEntry> entry = EntryFromValue(value);
    return entry ? entry->path : std::wstring();
}

bool HoldsEntry(const zvk::ZNamedValue* value) {
    return value && EntryFromValue(*value).has_value();
}
