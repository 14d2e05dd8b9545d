#pragma once

#include "common/TextMessage.h"

#include <string>
#include <string_view>

// UTF-8 for bytes that each stand for the character of the same code (U+0000..U+00FF), the single-byte
// form of the older product's files.
std::string Latin1ToUtf8(std::string_view _Bytes);

// UTF-8 for bytes of Windows-1250, the ANSI code page of the Hungarian systems that the older product
// ran on (and so the encoding of its phone data files): "\xF5" is "ő", "\xFB" is "ű". The five bytes
// the code page leaves undefined become U+FFFD.
std::string Windows1250ToUtf8(std::string_view _Bytes);

// The text of a file made elsewhere, as UTF-8: a UTF-8 or UTF-16 byte order mark selects that encoding
// (and is dropped); without one the bytes are UTF-8 when they are valid UTF-8, else Windows-1250, the
// ANSI code page of the Hungarian systems these files come from. False, with _Error naming the line,
// when the bytes are not valid in the encoding that their byte order mark names.
bool DecodeImportedText(std::string_view _Bytes, std::string& _Text, TTextMessage& _Error);
