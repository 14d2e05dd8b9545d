/*
 * Reads record text strictly from front to back: Parse calls TakeField until nothing is left, and
 * one malformed field discards the whole record.
 */
#include "sim/SimRecord.h"

#include <algorithm>

std::optional<TSimRecord> TSimRecord::Parse(std::string_view _Text) {
    std::vector<TSimField> fields;
    while (!_Text.empty()) {
        std::optional<TSimField> field = TakeField(_Text);
        if (!field) {
            return std::nullopt;
        }
        fields.push_back(std::move(*field));
    }
    if (fields.empty()) {
        return std::nullopt;
    }
    return TSimRecord(std::move(fields));
}

std::optional<TSimField> TSimRecord::TakeField(std::string_view& _Text) {
    if (!_Text.starts_with('<')) {
        return std::nullopt;
    }
    const auto close = _Text.find('>');
    const auto equal = _Text.find('=');
    // The name must not be empty: in "<=x>" the "=" stands at 1 and the field is refused. Only the
    // first "=" splits, so "<a=b=c>" gives the name "a" and the value "b=c".
    if (close == std::string_view::npos || equal == std::string_view::npos || equal > close || equal == 1) {
        return std::nullopt;
    }
    const std::string_view name = _Text.substr(1, equal - 1);
    // A "<" in the name, as in "<a<b=c>", is refused; in a value it is kept.
    if (name.find('<') != std::string_view::npos) {
        return std::nullopt;
    }
    TSimField field{std::string(name), std::string(_Text.substr(equal + 1, close - equal - 1))};
    _Text.remove_prefix(close + 1);
    return field;
}

std::optional<std::string> TSimRecord::Value(std::string_view _Name) const {
    const auto found = std::find_if(m_Fields.begin(), m_Fields.end(),
                                    [&](const TSimField& _Field) { return _Field.first == _Name; });
    if (found == m_Fields.end()) {
        return std::nullopt;
    }
    return found->second;
}
