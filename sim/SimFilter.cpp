/*
 * Parses row filters out of request text and tests row values against them. Take collects terms
 * until the text ends or "::" follows, and TakeTerm sends each one either to TakeBound or to the
 * record's field parser. A bound's date is parsed while the filter is read, so a malformed one
 * fails the whole filter and Holds has only the row's value left to parse. The parsers work on
 * copies of the view and move the caller's text forward only on success.
 */
#include "sim/SimFilter.h"

#include "sim/SimDateTime.h"
#include "sim/SimRecord.h"

namespace {

constexpr std::string_view TERM_END = "::";
constexpr std::string_view AND = "<AND>";
constexpr std::string_view BOUND_START = "${";
constexpr std::string_view AT_OR_AFTER = "}&t$'";
constexpr std::string_view BEFORE = "}&u$'";

bool TakePrefix(std::string_view& _Text, std::string_view _Prefix) {
    if (!_Text.starts_with(_Prefix)) {
        return false;
    }
    _Text.remove_prefix(_Prefix.size());
    return true;
}

// The "::" is only looked at, so it is still at the front of the text the caller gets back.
bool AtFilterEnd(std::string_view _Text) {
    return _Text.empty() || _Text.starts_with(TERM_END);
}

} // namespace

std::optional<TSimFilter> TSimFilter::Take(std::string_view& _Text) {
    std::string_view rest = _Text;
    TSimFilter filter;
    while (!AtFilterEnd(rest)) {
        // "<AND>" is taken only after a first term, and is optional there. With nothing behind it
        // the filter is refused, so "a term, <AND>, ::" fails while the same term followed
        // directly by "::" passes.
        if (!filter.m_Terms.empty() && TakePrefix(rest, AND) && AtFilterEnd(rest)) {
            return std::nullopt;
        }
        std::optional<TTerm> term = TakeTerm(rest);
        if (!term) {
            return std::nullopt;
        }
        filter.m_Terms.push_back(std::move(*term));
    }
    _Text = rest;
    return filter;
}

std::vector<std::string> TSimFilter::Fields() const {
    std::vector<std::string> fields;
    for (const TTerm& term : m_Terms) {
        fields.push_back(term.Field);
    }
    return fields;
}

std::optional<TSimFilter::TTerm> TSimFilter::TakeTerm(std::string_view& _Text) {
    if (_Text.starts_with(BOUND_START)) {
        return TakeBound(_Text);
    }
    std::optional<TSimField> field = TSimRecord::TakeField(_Text);
    if (!field) {
        return std::nullopt;
    }
    return TTerm{tkEqual, std::move(field->first), std::move(field->second), std::nullopt};
}

std::optional<TSimFilter::TTerm> TSimFilter::TakeBound(std::string_view& _Text) {
    std::string_view rest = _Text.substr(BOUND_START.size());
    const auto fieldEnd = rest.find('}');
    // An empty field name is refused along with a missing brace. The brace itself stays in rest,
    // because both operator constants begin with it.
    if (fieldEnd == 0 || fieldEnd == std::string_view::npos) {
        return std::nullopt;
    }
    TTerm term{tkEqual, std::string(rest.substr(0, fieldEnd)), {}, std::nullopt};
    rest.remove_prefix(fieldEnd);
    if (TakePrefix(rest, AT_OR_AFTER)) {
        term.Kind = tkAtOrAfter;
    } else if (TakePrefix(rest, BEFORE)) {
        term.Kind = tkBefore;
    } else {
        return std::nullopt;
    }
    // The operator has already consumed the opening quote, so this finds the closing one; a value
    // cannot contain a quote.
    const auto valueEnd = rest.find('\'');
    if (valueEnd == std::string_view::npos) {
        return std::nullopt;
    }
    term.Value = rest.substr(0, valueEnd);
    term.Bound = ParseModuleDateTime(term.Value);
    if (!term.Bound) {
        return std::nullopt;
    }
    _Text = rest.substr(valueEnd + 1);
    return term;
}

// Equality compares characters, bounds compare points in time. A row value that is no date-time
// fails both kinds of bound, so such a row matches neither "before" nor "at or after". Bound is
// dereferenced unchecked because TakeBound gives out no term without it.
bool TSimFilter::Holds(const TTerm& _Term, std::string_view _Value) {
    if (_Term.Kind == tkEqual) {
        return _Value == _Term.Value;
    }
    const std::optional<TDateTime> time = ParseModuleDateTime(_Value);
    if (!time) {
        return false;
    }
    return _Term.Kind == tkAtOrAfter ? *time >= *_Term.Bound : *time < *_Term.Bound;
}
