/*
 * Turns text and passwords into hexadecimal MD5 digests with OpenSSL. Both public functions first
 * bring the text to its single-byte form with Utf8ToAnsi and then share HexDigestOf. The password
 * path also upper-cases before that conversion and can fix the length after it, so the digest
 * depends on this order of steps.
 */
#include "common/MD5.h"

#include "BuildSettings.h"
#include "common/AnsiText.h"
#include "common/CRC.h"

#include <array>
#include <cstddef>
#include <openssl/evp.h>
#include <stdexcept>

namespace {

constexpr std::size_t ExpandedPasswordLength = 16;

// MD5 of the bytes exactly as they are.
std::string HexDigestOf(std::string_view _Bytes) {
    std::array<unsigned char, 16> digest{};
    unsigned int size = 0;
    if (EVP_Digest(_Bytes.data(), _Bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 ||
        size != digest.size()) {
        throw std::runtime_error("HashMD5: the MD5 digest is not available");
    }
    std::string hex;
    hex.reserve(2 * digest.size());
    for (const unsigned char byte : digest) {
        hex += HEX_SYMBOLS[byte >> 4];
        hex += HEX_SYMBOLS[byte & 0x0F];
    }
    return hex;
}

std::string UpperCaseLatinLetters(std::string_view _Text) {
    std::string result(_Text);
    for (char& c : result) {
        // Only ASCII letters match. The bytes of a multi-byte UTF-8 character are all 0x80 or
        // above, so upper-casing before the conversion cannot damage one.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

} // namespace

std::string HashMD5(std::string_view _Text) {
    return HexDigestOf(Utf8ToAnsi(_Text));
}

std::string HashPassword(std::string_view _Password, bool _Expand) {
    // Cut in the single-byte form, where each character is one byte.
    std::string ansi = Utf8ToAnsi(UpperCaseLatinLetters(_Password));
    if (_Expand) {
        // Appending before the resize covers both cases: a 5-character password takes 11
        // characters from the pad, a 20-character one loses its last 4 and gets no pad.
        ansi += BuildSettings::PasswordPad;
        ansi.resize(ExpandedPasswordLength);
    }
    return HexDigestOf(ansi);
}
