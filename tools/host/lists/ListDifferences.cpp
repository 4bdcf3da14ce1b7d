/*
 * Compares snapshots of the lists value by value, matching them by name, either to word the
 * differences or to build a snapshot to restore. The two builders start from a copy of `base` and
 * lay over it what another program wrote: one takes each departure from what was expected, the
 * other just the values whose names are new to both earlier snapshots.
 */
#include "lists/ListDifferences.h"

#include "PathForms.h"
#include "RecentListKeys.h"
#include "text/ShownText.h"

#include <algorithm>
#include <iterator>

std::string NamedDifferences(const ListsSnapshot& expected, const ListsSnapshot& found,
                             const DifferenceWords& words) {
    constexpr int kNamed = 5;
    constexpr std::size_t kLongestName = 80;
    std::string text;
    int count = 0;
    const auto add = [&](const std::string& what) {
        // Counting goes on past the limit for the closing text: 7 differences give five named and
        // "and 2 more".
        if (++count <= kNamed) text += (text.empty() ? "" : "; ") + what;
    };
    const auto quoted = [&](const std::wstring& name) {
        return "\"" + ShownTextCut(name, kLongestName) + "\"";
    };
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list) {
        const char* title = kRecentLists[list].title;
        const KeySnapshot& wanted = expected[list];
        const KeySnapshot& now = found[list];
        const std::string in = std::string(" in the ") + title + " ";
        if (wanted.present != now.present)
            add(std::string("the key of the ") + title + (now.present ? " is there" : " is gone"));
        for (const zvk::ZNamedValue& value : now.values) {
            const zvk::ZNamedValue* written = wanted.present ? wanted.Find(value.name) : nullptr;
            if (!written) {
                add(quoted(value.name) + in + words.added);
            } else if (!SameData(*written, value)) {
                add(quoted(value.name) + in + words.changed);
            }
        }
        for (const zvk::ZNamedValue& value : wanted.values) {
            if (!now.Find(value.name)) add(quoted(value.name) + in + words.missing);
        }
    }
    if (count > kNamed) text += "; and " + std::to_string(count - kNamed) + " more";
    return text;
}

ListsSnapshot WithChangesSince(const ListsSnapshot& base, const ListsSnapshot& expected,
                               const ListsSnapshot& found) {
    // A three-way merge: with A=1 in `base` and A=2 expected, finding A=2 keeps A=1, while finding
    // A=3 puts A=3 in the result.
    ListsSnapshot result = base;
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list) {
        KeySnapshot& key = result[list];
        const KeySnapshot& wanted = expected[list];
        const KeySnapshot& now = found[list];
        if (wanted.present != now.present) {
            key.present = now.present;
            if (!now.present) key.values.clear();
        }
        const auto drop = [&key](const std::wstring& name) {
            std::erase_if(key.values, [&](const zvk::ZNamedValue& value) {
                return SameTextIgnoringCase(value.name, name);
            });
        };
        for (const zvk::ZNamedValue& value : now.values) {
            const zvk::ZNamedValue* written = wanted.present ? wanted.Find(value.name) : nullptr;
            if (written && SameData(*written, value)) continue;
            // The old value goes first, matched without regard to case, so that the name does not
            // end up in the key twice.
            drop(value.name);
            key.values.push_back(value);
        }
        for (const zvk::ZNamedValue& value : wanted.values) {
            // A value that was expected but is gone counts as removed by the other program, so it
            // leaves the result even if `base` held it.
            if (!now.Find(value.name)) drop(value.name);
        }
        SortValues(key);
    }
    return result;
}

ListsSnapshot WithValuesOfNeither(const ListsSnapshot& base, const ListsSnapshot& wrote,
                                  const ListsSnapshot& found) {
    ListsSnapshot result = base;
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list) {
        KeySnapshot& key = result[list];
        for (const zvk::ZNamedValue& value : found[list].values) {
            // Data is not compared here: after a restore that stopped halfway, `found` can mix old
            // and new values, and a name known to either side is not taken as another program's.
            // If nothing is left over, no value is added to the copy of `base`.
            if (base[list].Find(value.name) || wrote[list].Find(value.name)) continue;
            key.present = true;
            key.values.push_back(value);
        }
        SortValues(key);
    }
    return result;
}
