#pragma once

#include <span>
#include <string>
#include <string_view>

// A field whose value is secret: the text that opens it (letter case ignored) and the characters any of
// which ends the value (so does the end of the text).
struct TSecretField {
    std::string_view Marker;
    std::string_view Ends;
};

// The fields that carry a password digest (<appid=...>) and the mobile-data access point's password
// (GPRS:APN1.PW=...), in requests and answers alike.
std::span<const TSecretField> SecretFields();

// Whether a marker of _Field starts at _Position of _Text.
bool MarkerAt(std::string_view _Text, std::size_t _Position, const TSecretField& _Field);

// The text with the values of the secret fields replaced by "***".
std::string WithoutSecretValues(std::string_view _Text);
// The text as it may go into a log: the values of the secret fields are replaced by "***", and everything
// after the marker of a relay line that carries a digest (the identification line from ",BrenloClassic,"
// on, the challenge answer after "SRCAUTH=") is left out.
std::string WithoutSecrets(std::string_view _Text);
