/*
 * Masks secret values in text bound for a log. WithoutSecretValues walks the text once and swaps
 * the value behind a field marker for "***"; WithoutSecrets runs it first and then cuts off what
 * follows a tail marker.
 */
#include "common/LogRedaction.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<TSecretField, 2> Fields = {{{"<appid=", ">"}, {"GPRS:APN1.PW=", "\r\n\x03"}}};
constexpr std::array<std::string_view, 2> SecretTails = {",BrenloClassic,", "SRCAUTH="};

char Lower(char _Character) {
    return _Character >= 'A' && _Character <= 'Z' ? static_cast<char>(_Character - 'A' + 'a') : _Character;
}

} // namespace

std::span<const TSecretField> SecretFields() {
    return Fields;
}

bool MarkerAt(std::string_view _Text, std::size_t _Position, const TSecretField& _Field) {
    const std::string_view marker = _Field.Marker;
    // _Position must not be past the end of the text: the unsigned subtraction would wrap and let
    // the comparison read outside it.
    return _Text.size() - _Position >= marker.size() &&
           std::equal(marker.begin(), marker.end(), _Text.begin() + static_cast<std::ptrdiff_t>(_Position),
                      [](char _Left, char _Right) { return Lower(_Left) == Lower(_Right); });
}

std::string WithoutSecretValues(std::string_view _Text) {
    std::string result;
    result.reserve(_Text.size());
    std::size_t position = 0;
    while (position < _Text.size()) {
        const auto field = std::find_if(Fields.begin(), Fields.end(), [&](const TSecretField& _Field) {
            return MarkerAt(_Text, position, _Field);
        });
        if (field == Fields.end()) {
            result += _Text[position++];
            continue;
        }
        result += _Text.substr(position, field->Marker.size());
        result += "***";
        // The end character is left for the next round, so "<appid=abc>" becomes "<appid=***>";
        // without one the value reaches to the end of the text, and npos is clamped to its size.
        position = std::min(_Text.find_first_of(field->Ends, position + field->Marker.size()), _Text.size());
    }
    return result;
}

std::string WithoutSecrets(std::string_view _Text) {
    std::string result = WithoutSecretValues(_Text);
    for (const std::string_view marker : SecretTails) {
        const auto start = result.find(marker);
        if (start != std::string::npos) {
            result.erase(start + marker.size());
        }
    }
    return result;
}
