#pragma once

#include <string>
#include <string_view>

// What a filter box compares: the text with its accents taken off and its letter case folded, so that
// "kiss", "Kiss" and "Kíss" find one another. A text that is not UTF-8 is kept as it is.
std::string SearchKey(std::string_view _Text);

// Whether a text whose SearchKey is _Key holds the typed text whose SearchKey is _Needle; an empty
// needle is in every text.
inline bool SearchMatches(std::string_view _Key, std::string_view _Needle) {
    return _Key.find(_Needle) != std::string_view::npos;
}
