#pragma once

#include <string>
#include <string_view>

// The single-byte form of UTF-8 text that the module and older files use: every code point
// U+0000..U+00FF becomes that byte; any other code point, and every byte that is not part of a
// well-formed UTF-8 sequence, becomes '?'. The result thus has one byte per character.
std::string Utf8ToAnsi(std::string_view _Text);

// The text with every byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view _Text);
