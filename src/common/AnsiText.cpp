/*
 * Both functions make one pass with WalkUtf8, whose first callback receives each decoded character
 * and whose second receives each stray byte; they differ just in what those callbacks append.
 */
#include "common/AnsiText.h"

#include "common/Utf8.h"

#include <cstdint>

namespace {

constexpr char ReplacementChar = '?';

} // namespace

std::string Utf8ToAnsi(std::string_view _Text) {
    std::string result;
    result.reserve(_Text.size());
    WalkUtf8(
        _Text,
        [&](std::string_view, char32_t _CodePoint) {
            result += _CodePoint <= 0xFF ? static_cast<char>(_CodePoint) : ReplacementChar;
        },
        [&](std::uint8_t) { result += ReplacementChar; });
    return result;
}

std::string ValidUtf8(std::string_view _Text) {
    std::string result;
    // A stray byte grows to three bytes here, so the result can outgrow this reserve and
    // reallocate.
    result.reserve(_Text.size());
    WalkUtf8(
        _Text, [&](std::string_view _Bytes, char32_t) { result.append(_Bytes); },
        [&](std::uint8_t) { result += "\xEF\xBF\xBD"; });
    return result;
}
