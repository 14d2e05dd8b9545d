/*
 * Turns one line into a table request, working from left to right: the table name, then RESET, ADD
 * with a record, or filter, row range and action. The helpers fill their part of the request and
 * return false for text they cannot take whole; Parse then drops the half-filled request and
 * returns nothing. Whether the table and its fields exist is not checked here.
 */
#include "sim/SimTableRequest.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view SEPARATOR = "::";
constexpr std::string_view RESET = "RESET";
constexpr std::string_view ADD = "ADD::";
constexpr std::string_view ALL_ROWS = "[*]";
constexpr std::string_view SELECT = "{<__INDEXL()?><()?>}";
constexpr std::string_view DELETE = "{<DEL>}";

bool IsTableName(std::string_view _Name) {
    return !_Name.empty() && std::all_of(_Name.begin(), _Name.end(), [](char _Char) {
        return (_Char >= 'A' && _Char <= 'Z') || (_Char >= 'a' && _Char <= 'z') ||
               (_Char >= '0' && _Char <= '9') || _Char == '_';
    });
}

std::optional<std::uint32_t> Number(std::string_view _Text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(_Text.data(), _Text.data() + _Text.size(), value);
    // from_chars stops at the first character that is no digit, so the end is compared too: 12x is
    // refused, as are a sign and 4294967296, which overflows.
    if (_Text.empty() || error != std::errc() || end != _Text.data() + _Text.size()) {
        return std::nullopt;
    }
    return value;
}

bool TakeRows(std::string_view _Text, TSimRowRange& _Range) {
    if (_Text == ALL_ROWS) {
        return true;
    }
    if (!_Text.starts_with("[+") || !_Text.ends_with(']')) {
        return false;
    }
    // The shortest text to come here is [+], so the length cannot go below zero. [+5,10] leaves
    // 5,10: from index 5, at most 10 rows.
    const std::string_view inside = _Text.substr(2, _Text.size() - 3);
    const auto comma = inside.find(',');
    if (comma == std::string_view::npos) {
        return false;
    }
    const std::optional<std::uint32_t> first = Number(inside.substr(0, comma));
    const std::optional<std::uint32_t> count = Number(inside.substr(comma + 1));
    if (!first || !count) {
        return false;
    }
    _Range = {*first, *count};
    return true;
}

bool TakeCountItems(std::string_view _Text, TSimTableRequest& _Request) {
    _Request.Action = staCount;
    while (true) {
        const auto comma = _Text.find(',');
        const std::string_view item = _Text.substr(0, comma);
        // An empty item, from an empty list or a comma at the end, is refused here as well.
        if (item != "__ROWCNT?" && item != "__ROWMAX?") {
            return false;
        }
        _Request.CountItems.emplace_back(item.substr(0, item.size() - 1));
        if (comma == std::string_view::npos) {
            return true;
        }
        _Text.remove_prefix(comma + 1);
    }
}

bool TakeAction(std::string_view _Text, TSimTableRequest& _Request) {
    // The select and delete texts stand in braces too, so they must be compared before the brace
    // form is read as a record.
    if (_Text == SELECT) {
        _Request.Action = staSelect;
        return true;
    }
    if (_Text == DELETE) {
        _Request.Action = staDelete;
        return true;
    }
    if (_Text.starts_with('{') && _Text.ends_with('}')) {
        std::optional<TSimRecord> record = TSimRecord::Parse(_Text.substr(1, _Text.size() - 2));
        if (!record) {
            return false;
        }
        _Request.Action = staModify;
        _Request.Record = std::move(*record);
        return true;
    }
    return TakeCountItems(_Text, _Request);
}

} // namespace

std::optional<TSimTableRequest> TSimTableRequest::Parse(std::string_view _Line) {
    TSimTableRequest request;
    const auto tableEnd = _Line.find(SEPARATOR);
    if (tableEnd == std::string_view::npos || !IsTableName(_Line.substr(0, tableEnd))) {
        return std::nullopt;
    }
    request.Table = _Line.substr(0, tableEnd);
    std::string_view rest = _Line.substr(tableEnd + SEPARATOR.size());
    if (rest == RESET) {
        request.Action = staReset;
        return request;
    }
    if (rest.starts_with(ADD)) {
        std::optional<TSimRecord> record = TSimRecord::Parse(rest.substr(ADD.size()));
        if (!record) {
            return std::nullopt;
        }
        request.Action = staAdd;
        request.Record = std::move(*record);
        return request;
    }
    std::optional<TSimFilter> filter = TSimFilter::Take(rest);
    if (!filter || !rest.starts_with(SEPARATOR)) {
        return std::nullopt;
    }
    request.Filter = std::move(*filter);
    rest.remove_prefix(SEPARATOR.size());
    // Only the first separator ends the range; a later one belongs to the action, for example
    // within a record's value.
    const auto rowsEnd = rest.find(SEPARATOR);
    if (rowsEnd == std::string_view::npos || !TakeRows(rest.substr(0, rowsEnd), request.Range) ||
        !TakeAction(rest.substr(rowsEnd + SEPARATOR.size()), request)) {
        return std::nullopt;
    }
    return request;
}
