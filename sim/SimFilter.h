#pragma once

#include "common/Clock.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which rows of a table a request concerns. Terms: "<field=value>" (the value equals), and date-time
// bounds on a field, "${field}&t$'value'" (at or after) and "${field}&u$'value'" (before), with values
// such as 2024.03.01. 00:00:00 compared as date-times. Terms stand side by side or are joined by "<AND>";
// all of them must hold. A filter without terms takes every row.
class TSimFilter {
public:
    // Takes a filter off the front of _Text, up to the "::" that ends it; nothing when the text does not
    // begin with a well-formed filter followed by "::" (or its end).
    static std::optional<TSimFilter> Take(std::string_view& _Text);

    // The fields the terms name, so that a table can refuse a filter on columns it lacks.
    std::vector<std::string> Fields() const;
    // _ValueOf gives the row's value of a field the terms name.
    template <class ValueOf>
    bool Matches(ValueOf&& _ValueOf) const {
        for (const TTerm& term : m_Terms) {
            if (!Holds(term, _ValueOf(term.Field))) {
                return false;
            }
        }
        return true;
    }

private:
    enum TTermKind { tkEqual, tkAtOrAfter, tkBefore };
    struct TTerm {
        TTermKind Kind;
        std::string Field;
        std::string Value;
        std::optional<TDateTime> Bound; // of the two bound kinds
    };

    static std::optional<TTerm> TakeTerm(std::string_view& _Text);
    static std::optional<TTerm> TakeBound(std::string_view& _Text);
    static bool Holds(const TTerm& _Term, std::string_view _Value);

    std::vector<TTerm> m_Terms;
};
