/*
 * Builds the key that filter boxes compare, by decomposing the text, dropping its accents and
 * folding its case. Typed text and listed text must both go through it before they are compared.
 */
#include "business/SearchText.h"

#include "common/Utf8.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

std::string SearchKey(std::string_view _Text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    // Text that cannot be normalized is returned unfolded, so it matches by its exact bytes only.
    if (U_FAILURE(status) || !IsValidUtf8(_Text)) {
        return std::string(_Text);
    }
    const icu::UnicodeString decomposed = nfd->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(_Text.data(), static_cast<int32_t>(_Text.size()))),
        status);
    if (U_FAILURE(status)) {
        return std::string(_Text);
    }
    icu::UnicodeString folded;
    // Steps by code point, since a character may take two UTF-16 units.
    for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
        const UChar32 c = decomposed.char32At(i);
        // Decomposition has split "í" into "i" and a separate accent, a non-spacing mark; skipping
        // the mark leaves "i".
        if (u_charType(c) != U_NON_SPACING_MARK) {
            folded.append(u_foldCase(c, U_FOLD_CASE_DEFAULT));
        }
    }
    std::string key;
    folded.toUTF8String(key);
    return key;
}
