#pragma once

#include "storage/UserData.h"

#include <cstddef>
#include <string>
#include <string_view>

// The most characters a name, recorder or phone number of a users file may have: the phone data
// record holds no more.
inline constexpr std::size_t MaxUserTextLength = 64;
// What the user list page's boxes take when a user is typed in.
inline constexpr std::size_t MaxTypedNameLength = 24;
inline constexpr std::size_t MaxTypedRecorderLength = 24;
inline constexpr std::size_t MaxTypedPhoneLength = 16;

// The module's row of the program itself, which no one adds, changes or deletes by hand.
bool IsProgramUser(std::string_view _Name);
inline constexpr const char* ProgramUserRefusal =
    "REMOTER is the program's own row, which is not changed by hand";

// Why the module cannot be sent the user, empty when it can: the program's own row; an empty name; a
// text holding "<", ">" or "=" (which would end a field of the record and smuggle in fields of its own),
// ETX, CR or LF (which end an item or the request), NUL, or ";" (which the users file cannot carry); a
// name, recorder or phone number longer than MaxUserTextLength characters.
std::string UserRecordFault(const TUserData& _User);

// Why a typed name, recorder or phone number breaks the user list page's rules, empty when it keeps them.
// A name: 1 to 24 characters; a recorder: up to 24; a phone number: up to 16 characters, digits with an
// optional leading "+" (the row's number grid). Each also keeps UserRecordFault's character rules.
std::string TypedNameFault(std::string_view _Name);
std::string TypedRecorderFault(std::string_view _Recorder);
std::string TypedPhoneFault(std::string_view _PhoneNumber);

// The form in which two names are compared: Unicode NFC, so that a letter typed with a combining accent
// and the same letter composed are one name. A text that is not UTF-8 is its own form.
std::string ComparableName(std::string_view _Name);
