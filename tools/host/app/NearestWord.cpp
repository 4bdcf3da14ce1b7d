#include "app/NearestWord.h"

#include <algorithm>
#include <vector>

std::size_t EditDistance(std::wstring_view a, std::wstring_view b) {
    // Three rows of the table: two back, one back, this one.
    const std::size_t width = b.size() + 1;
    std::vector<std::size_t> before(width), previous(width), current(width);
    for (std::size_t j = 0; j < width; ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j < width; ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

std::optional<std::wstring_view> NearestWord(std::wstring_view word,
                                             const std::vector<std::wstring_view>& candidates) {
    std::optional<std::wstring_view> nearest;
    std::size_t nearestDistance = 0;
    for (std::wstring_view candidate : candidates) {
        const std::size_t allowed = candidate.size() <= 4 ? 1 : 2;
        const std::size_t distance = EditDistance(word, candidate);
        if (distance == 0 || distance > allowed) continue;
        if (!nearest || distance < nearestDistance) {
            nearest = candidate;
            nearestDistance = distance;
        }
    }
    return nearest;
}
