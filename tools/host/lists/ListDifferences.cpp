/*
 * Compares snapshots of the lists value by value, matching values by name and then by data.
 * NamedDifferences turns the differences into a phrase, while the other two functions build a new
 * snapshot: WithChangesSince carries over additions, rewrites and removals, WithValuesOfNeither
 * additions alone. Each works on a copy of `base` and sorts the values again at the end, since new
 * ones are appended.
 */
#include "lists/ListDifferences.h"

#include "PathForms.h"
#include "RecentListKeys.h"
#include "text/HostError.h"
#include "text/ListNames.h"
#include "text/ShownText.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

Phrase NamedDifferences(const ListsSnapshot& expected, const ListsSnapshot& found,
                        const DifferenceWords& words) {
    constexpr std::size_t kNamed = 5;
    constexpr std::size_t kLongestName = 80;
    std::vector<Phrase> named;
    std::size_t count = 0;
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list) {
        const auto add = [&](Message what, const std::wstring* name) {
            // Counting goes on past the limit so the closing phrase can tell how many were left
            // out: with 7 differences, 5 are named and the text ends with 2 more.
            if (++count > kNamed) return;
            Phrase said{what, {}, {{"list", ListNamed(list)}}};
            if (name)
                said.phrases.emplace_back(
                    "value", Phrase{Message::QuotedName, {}, {{"name", ShownTextCut(*name, kLongestName)}}});
            named.push_back(std::move(said));
        };
        const KeySnapshot& wanted = expected[list];
        const KeySnapshot& now = found[list];
        if (wanted.present != now.present) add(now.present ? Message::KeyThere : Message::KeyGone, nullptr);
        for (const zvk::ZNamedValue& value : now.values) {
            // An expected key that was absent holds nothing, so each value found now counts as
            // added.
            const zvk::ZNamedValue* written = wanted.present ? wanted.Find(value.name) : nullptr;
            if (!written) {
                add(words.added, &value.name);
            } else if (!SameData(*written, value)) {
                add(words.changed, &value.name);
            }
        }
        for (const zvk::ZNamedValue& value : wanted.values) {
            if (!now.Find(value.name)) add(words.missing, &value.name);
        }
    }
    Phrase text = Series(named, Message::SeriesSemicolon);
    if (count <= kNamed) return text;
    return Phrase{
        Message::AndMore, {{"count", std::to_string(count - kNamed)}}, {{"before", std::move(text)}}};
}

ListsSnapshot WithChangesSince(const ListsSnapshot& base, const ListsSnapshot& expected,
                               const ListsSnapshot& found) {
    ListsSnapshot result = base;
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list) {
        KeySnapshot& key = result[list];
        const KeySnapshot& wanted = expected[list];
        const KeySnapshot& now = found[list];
        // The key's presence is itself a difference: a key gone since `expected` empties the
        // result's list too, and one that appeared marks it present.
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
            // Data equal to what was expected is no later change, so `base` keeps its own. With
            // File1 as a in `base` and b in `expected`, finding b leaves a, while finding c puts c
            // in its place.
            if (written && SameData(*written, value)) continue;
            // The old value must go before the new one is appended, or the key would hold the name
            // twice. Case is ignored, as the registry does for value names.
            drop(value.name);
            key.values.push_back(value);
        }
        // Values expected but no longer found were removed since, so they leave the result even
        // where `base` had them.
        for (const zvk::ZNamedValue& value : wanted.values) {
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
            // The name alone decides: a value known to either snapshot is skipped even if its data
            // is different now, so nothing of `base` is overwritten or doubled.
            if (base[list].Find(value.name) || wrote[list].Find(value.name)) continue;
            key.present = true;
            key.values.push_back(value);
        }
        SortValues(key);
    }
    return result;
}
