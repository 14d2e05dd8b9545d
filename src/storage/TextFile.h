#pragma once

#include "common/TextMessage.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view CrLf = "\r\n";

// True when _FileName names a regular file (through links too). False, with _Error naming it and what
// it is instead, when it does not exist or is a folder, a named pipe, a socket or a device: opening a
// pipe waits for a writer that may never come, and none of them holds a file of this program.
bool IsRegularFile(const std::string& _FileName, TTextMessage& _Error);
// Reads at most _MaxBytes from the start of a file. False, with _Error naming the file, when it does
// not exist, is no regular file (IsRegularFile) or cannot be read.
bool ReadFileStart(const std::string& _FileName, std::size_t _MaxBytes, std::string& _Bytes,
                   TTextMessage& _Error);
// Reads a whole text file; files beyond a few megabytes are refused as not being files of this program.
bool ReadTextFile(const std::string& _FileName, std::string& _Bytes, TTextMessage& _Error);

// The text without a leading UTF-8 byte order mark.
std::string_view WithoutBom(std::string_view _Text);
// The lines of a text: a line ends at CR LF, LF or CR; the end of the text after a line end is no line.
std::vector<std::string_view> TextLines(std::string_view _Text);
// The pieces of a line between the separators, empty ones included, without any quoting rule.
std::vector<std::string_view> Fields(std::string_view _Line, char _Separator);
bool HasExtension(const std::string& _FileName, std::string_view _UpperCaseExtension);
