#pragma once

#include "common/LogRedaction.h"

#include <string>
#include <string_view>
#include <vector>

// Finds the values of the secret fields in a stream that is logged piece by piece as it arrives, where a
// piece may end anywhere, inside a marker or inside a value. One object per stream.
class TSecretStream {
public:
    // One flag per byte of _Piece, the next piece of the stream: true for a byte of a secret value.
    std::vector<bool> SecretBytes(std::string_view _Piece);
    // _Piece with each run of secret bytes replaced by "***".
    std::string Redacted(std::string_view _Piece);

private:
    std::string m_Tail;                   // the last bytes, too few to hold a whole marker
    const TSecretField* m_Open = nullptr; // the field whose value the stream is in
};
