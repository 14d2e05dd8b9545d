#pragma once

#include <string>
#include <string_view>

// MD5 of the single-byte form of the text (see Utf8ToAnsi), as 32 upper-case hexadecimal digits.
std::string HashMD5(std::string_view _Text);

// The form in which a password is stored and sent: letters a..z upper-cased, then, when _Expand is set,
// cut or padded with the build's password pad to exactly 16 characters, then HashMD5.
std::string HashPassword(std::string_view _Password, bool _Expand);
