#pragma once

#include "common/TextMessage.h"
#include "storage/UserData.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Why a user breaks a rule, as a message for the user; none when it keeps the rule.
using TUserFault = std::optional<TTextMessage>;

// The most characters a name, recorder or phone number may have in a record sent to the module: the
// phone data record holds no more.
inline constexpr std::size_t MaxUserTextLength = 64;
// What the user list page's boxes take when a user is typed in.
inline constexpr std::size_t MaxTypedNameLength = 24;
inline constexpr std::size_t MaxTypedRecorderLength = 24;
inline constexpr std::size_t MaxTypedPhoneLength = 16;

// The module's row of the program itself, which no one adds, changes or deletes by hand.
bool IsProgramUser(std::string_view _Name);
TTextMessage ProgramUserRefusal();

// Why the module cannot be sent the user: the program's own row; an empty name; a text holding "<",
// ">" or "=" (which would end a field of the record and smuggle in fields of its own), ETX, CR or LF
// (which end an item or the request), NUL, or ";" (which the users file cannot carry); a name, recorder
// or phone number longer than MaxUserTextLength characters.
TUserFault UserRecordFault(const TUserData& _User);

// Why a typed name, recorder or phone number breaks the user list page's rules. A name: 1 to 24
// characters; a recorder: up to 24; a phone number: up to 16 characters, digits with an optional leading
// "+" (the row's number grid). Each also keeps UserRecordFault's character rules.
TUserFault TypedNameFault(std::string_view _Name);
TUserFault TypedRecorderFault(std::string_view _Recorder);
TUserFault TypedPhoneFault(std::string_view _PhoneNumber);

// Why a user, however it came (typed in, a row of the page, a line of any users file, a backup),
// cannot be written to the module: the program's own row, the typed rules of the name and the phone
// number, and UserRecordFault's rules of the recorder. The recorder is not typed in but read from the
// module or a file, and a module may hold a longer one than the page's box takes, so up to
// MaxUserTextLength characters of it are kept.
TUserFault UserEntryFault(const TUserData& _User);

// The form in which two names are compared: Unicode NFC, so that a letter typed with a combining accent
// and the same letter composed are one name. A text that is not UTF-8 is its own form.
std::string ComparableName(std::string_view _Name);
