/*
 * Resolves a setting name typed by a user to the key it means. The key list is built once and
 * shared; Find looks for an exact match apart from letter case, and Nearest ranks the whole list
 * by edit distance to offer suggestions. Both compare upper-case copies but return the key in its
 * own spelling.
 */
#include "business/SettingKeys.h"

#include "storage/Properties.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <numeric>
#include <utility>

namespace {

constexpr std::size_t MaxSuggestions = 3;
// A suggestion this many edits farther than the nearest key is no longer a likely meaning.
constexpr std::size_t SuggestionSpread = 2;

std::string UpperCase(std::string_view _Text) {
    std::string upper(_Text);
    // Takes unsigned char because toupper is undefined for negative values.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char _Character) { return static_cast<char>(std::toupper(_Character)); });
    return upper;
}

// Levenshtein distance: insertions, deletions and substitutions, one each.
std::size_t EditDistance(std::string_view _From, std::string_view _To) {
    // One row of the distance table is enough. It starts as the cost of building each prefix of
    // _To from nothing: 0, 1, 2 and so on.
    std::vector<std::size_t> row(_To.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= _From.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= _To.size(); ++j) {
            const std::size_t above = row[j];
            // Before the assignment row[j] is the value from the line above, row[j - 1] is already
            // the new one, and diagonal is the old value to the left. "NO" to "NC": the row goes
            // from 0 1 2 to 1 0 1 to 2 1 1, so the distance is 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (_From[i - 1] == _To[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[_To.size()];
}

} // namespace

const std::vector<std::string>& TSettingKeys::All() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<std::string> keys = [] {
        const TProperties table;
        std::vector<std::string> all;
        for (int i = 0; i < table.Count(); ++i) {
            all.push_back(table.Properties(i).Key);
        }
        all.emplace_back("SHEMA.BEGIN");
        all.emplace_back("SHEMA.END");
        return all;
    }();
    return keys;
}

std::optional<std::string> TSettingKeys::Find(std::string_view _Name) {
    const std::string name = UpperCase(_Name);
    for (const std::string& key : All()) {
        if (UpperCase(key) == name) {
            return key;
        }
    }
    return std::nullopt;
}

std::vector<std::string> TSettingKeys::Nearest(std::string_view _Name) {
    const std::string name = UpperCase(_Name);
    std::vector<std::pair<std::size_t, std::string>> ranked;
    for (const std::string& key : All()) {
        ranked.emplace_back(EditDistance(name, UpperCase(key)), key);
    }
    // Stable, so keys at equal distance stay in the order of All().
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& _Left, const auto& _Right) { return _Left.first < _Right.first; });
    std::vector<std::string> nearest;
    for (const auto& [distance, key] : ranked) {
        // The list is sorted, so the first key too far away ends the search. With the nearest at
        // distance 1, keys up to distance 3 are still offered, three at most.
        if (nearest.size() == MaxSuggestions || distance > ranked.front().first + SuggestionSpread) {
            break;
        }
        nearest.push_back(key);
    }
    return nearest;
}
