/*
 * Marks or masks secret values in a stream that arrives in pieces. Between pieces it carries
 * either the open field, when a value has not ended yet, or a short tail in which a marker may
 * have begun. Redacted builds on SecretBytes, and both advance this state, so each piece must be
 * passed once, in order, to just one of them.
 */
#include "common/SecretStream.h"

#include <algorithm>

namespace {

std::size_t LongestMarker() {
    std::size_t longest = 0;
    for (const TSecretField& field : SecretFields()) {
        longest = std::max(longest, field.Marker.size());
    }
    return longest;
}

} // namespace

std::vector<bool> TSecretStream::SecretBytes(std::string_view _Piece) {
    // The tail is looked at again so that a marker cut by the end of the last piece is found.
    const std::string text = m_Tail + std::string(_Piece);
    const std::size_t offset = m_Tail.size();
    std::vector<bool> secret(_Piece.size(), false);
    for (std::size_t i = 0; i < text.size();) {
        if (m_Open) {
            // The byte that ends a value is not part of it and stays visible.
            if (m_Open->Ends.find(text[i]) != std::string_view::npos) {
                m_Open = nullptr;
            } else if (i >= offset) {
                // Flags count from the start of the piece: with a tail of 4 bytes, text[6] is byte
                // 2 of the piece.
                secret[i - offset] = true;
            }
            ++i;
            continue;
        }
        const auto fields = SecretFields();
        const auto field = std::find_if(fields.begin(), fields.end(), [&](const TSecretField& _Field) {
            return MarkerAt(text, i, _Field);
        });
        if (field == fields.end()) {
            ++i;
        } else {
            m_Open = &*field;
            i += field->Marker.size();
        }
    }
    // One byte less than the longest marker is enough: if that is 8 bytes, the last 7 are kept.
    // Inside a value no tail is needed, since m_Open carries over.
    const std::size_t kept = m_Open ? 0 : std::min(text.size(), LongestMarker() - 1);
    m_Tail = text.substr(text.size() - kept);
    return secret;
}

std::string TSecretStream::Redacted(std::string_view _Piece) {
    const std::vector<bool> secret = SecretBytes(_Piece);
    std::string text;
    text.reserve(_Piece.size());
    for (std::size_t i = 0; i < _Piece.size(); ++i) {
        if (!secret[i]) {
            // A run gets one "***" at its first byte; a value that continues into the next piece
            // gets another there.
            text += _Piece[i];
        } else if (i == 0 || !secret[i - 1]) {
            text += "***";
        }
    }
    return text;
}
