/*
 * Converts bytes of several encodings to UTF-8. DecodeImportedText picks the encoding from the
 * byte order mark or, without one, from whether the bytes are valid UTF-8, and passes them to the
 * matching converter. The converters build or check the whole text before they assign it, so a
 * failure leaves the caller's text as it was. Errors in marked files carry a line number, counted
 * up to the place of the bad byte or unit.
 */
#include "storage/TextDecoding.h"

#include "common/Utf8.h"
#include "storage/StorageText.h"
#include "storage/TextFile.h"

#include <cstdint>
#include <unicode/ucnv.h>

namespace {

bool IsHighSurrogate(char32_t _Unit) {
    return _Unit >= 0xD800 && _Unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t _Unit) {
    return _Unit >= 0xDC00 && _Unit <= 0xDFFF;
}

// The 1-based line of the text that _Position is on; a line ends at CR LF, LF or CR.
std::size_t LineAt(std::string_view _Text, std::size_t _Position) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < _Position && i < _Text.size(); ++i) {
        // The CR of a CR LF pair is passed over, so the pair counts once, at its LF.
        if (_Text[i] == '\n' || (_Text[i] == '\r' && (i + 1 == _Text.size() || _Text[i + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

TTextMessage InvalidLine(std::size_t _Line, std::string_view _Encoding) {
    return StorageMessage(stFileBadEncoding, {std::to_string(_Line), std::string(_Encoding)});
}

bool CheckedUtf8(std::string_view _Bytes, std::string& _Text, TTextMessage& _Error) {
    for (std::size_t position = 0; position < _Bytes.size();) {
        char32_t codePoint = 0;
        const std::size_t length = Utf8SequenceAt(_Bytes, position, codePoint);
        if (length == 0) {
            _Error = InvalidLine(LineAt(_Bytes, position), "UTF-8");
            return false;
        }
        position += length;
    }
    _Text = _Bytes;
    return true;
}

bool Utf16ToUtf8(std::string_view _Bytes, bool _BigEndian, std::string& _Text, TTextMessage& _Error) {
    // Index i covers bytes 2i and 2i+1. The casts keep bytes from 0x80 up from turning negative
    // where char is signed.
    const auto unitAt = [&](std::size_t _Index) -> char32_t {
        const auto first = static_cast<std::uint8_t>(_Bytes[2 * _Index]);
        const auto second = static_cast<std::uint8_t>(_Bytes[2 * _Index + 1]);
        return _BigEndian ? (first << 8) | second : (second << 8) | first;
    };
    const std::size_t units = _Bytes.size() / 2;
    std::string text;
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        if (IsHighSurrogate(unit) && i + 1 < units && IsLowSurrogate(unitAt(i + 1))) {
            // A surrogate pair holds 20 bits above 0x10000: D83D DE00 gives 0x10000 + (0x3D << 10)
            // + 0x200 = 0x1F600. The ++i consumes the low half, which the next round would
            // otherwise refuse as a lone surrogate.
            AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(++i) - 0xDC00));
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            // The line is counted in the text converted so far, which ends just before the bad
            // unit.
            _Error = InvalidLine(LineAt(text, text.size()), "UTF-16");
            return false;
        } else {
            AppendUtf8(text, unit);
        }
    }
    // An odd byte at the end is half a unit. It is checked after the loop, so a lone surrogate
    // earlier in the text is reported first.
    if (_Bytes.size() % 2 != 0) {
        _Error = InvalidLine(LineAt(text, text.size()), "UTF-16");
        return false;
    }
    _Text = std::move(text);
    return true;
}

// The code page leaves five bytes undefined; ICU gives U+FFFD for them. The conversion fails only without
// ICU's data.
bool ConvertWindows1250(std::string_view _Bytes, std::string& _Text, TTextMessage& _Error) {
    // Every character of the code page, and U+FFFD, takes at most three bytes in UTF-8; the extra
    // byte leaves room for ICU's terminating NUL, which the resize below cuts off.
    std::string text(3 * _Bytes.size() + 1, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length =
        ucnv_convert("UTF-8", "windows-1250", text.data(), static_cast<std::int32_t>(text.size()),
                     _Bytes.data(), static_cast<std::int32_t>(_Bytes.size()), &status);
    if (U_FAILURE(status)) {
        _Error = StorageMessage(stFileWindows1250, {u_errorName(status)});
        return false;
    }
    text.resize(static_cast<std::size_t>(length));
    _Text = std::move(text);
    return true;
}

} // namespace

std::string Latin1ToUtf8(std::string_view _Bytes) {
    std::string text;
    text.reserve(_Bytes.size());
    for (const char byte : _Bytes) {
        AppendUtf8(text, static_cast<std::uint8_t>(byte));
    }
    return text;
}

bool DecodeImportedText(std::string_view _Bytes, std::string& _Text, TTextMessage& _Error) {
    if (_Bytes.starts_with(Utf8Bom)) {
        return CheckedUtf8(_Bytes.substr(Utf8Bom.size()), _Text, _Error);
    }
    if (_Bytes.starts_with("\xFF\xFE")) {
        return Utf16ToUtf8(_Bytes.substr(2), false, _Text, _Error);
    }
    if (_Bytes.starts_with("\xFE\xFF")) {
        return Utf16ToUtf8(_Bytes.substr(2), true, _Text, _Error);
    }
    // This must come before Windows-1250, which accepts any bytes: "ő" in UTF-8 is C5 91 and would
    // become two wrong characters there.
    if (IsValidUtf8(_Bytes)) {
        _Text = _Bytes;
        return true;
    }
    return ConvertWindows1250(_Bytes, _Text, _Error);
}

// If ICU cannot convert, each byte is taken as the character of the same code, so the caller gets
// some text in any case.
std::string Windows1250ToUtf8(std::string_view _Bytes) {
    std::string text;
    TTextMessage error;
    return ConvertWindows1250(_Bytes, text, error) ? text : Latin1ToUtf8(_Bytes);
}
