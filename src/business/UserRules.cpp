#include "business/UserRules.h"

#include "common/Utf8.h"
#include "storage/UserRows.h"

#include <algorithm>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace {

// The characters no user text may hold, with the names the messages give them.
constexpr std::string_view ForbiddenCharacters("<>=;\x03\r\n\0", 8);

// The keys of one text's messages.
struct TTextKeys {
    const char* Holds;  // %1: the character
    const char* Longer; // %1: the most characters
};

constexpr TTextKeys NameKeys{"TXT_USER_NAME_HOLDS", "TXT_USER_NAME_LONG"};
constexpr TTextKeys PhoneKeys{"TXT_USER_PHONE_HOLDS", "TXT_USER_PHONE_LONG"};
constexpr TTextKeys RecorderKeys{"TXT_USER_RECORDER_HOLDS", "TXT_USER_RECORDER_LONG"};

std::string CharacterName(char _Character) {
    switch (_Character) {
    case '\x03':
        return "ETX";
    case '\r':
        return "CR";
    case '\n':
        return "LF";
    case '\0':
        return "NUL";
    default:
        return "\"" + std::string(1, _Character) + "\"";
    }
}

// Counts characters rather than bytes: a composed "é" is two bytes in UTF-8 but one character. The
// second callback also adds one, so a byte handed to it counts as a character too.
std::size_t CharacterCount(std::string_view _Text) {
    std::size_t count = 0;
    WalkUtf8(
        _Text, [&](std::string_view, char32_t) { ++count; }, [&](std::uint8_t) { ++count; });
    return count;
}

TUserFault TextFault(const TTextKeys& _Keys, std::string_view _Text, std::size_t _MaxLength) {
    const auto forbidden = _Text.find_first_of(ForbiddenCharacters);
    if (forbidden != std::string_view::npos) {
        return TTextMessage{_Keys.Holds, {CharacterName(_Text[forbidden])}};
    }
    if (CharacterCount(_Text) > _MaxLength) {
        return TTextMessage{_Keys.Longer, {std::to_string(_MaxLength)}};
    }
    return std::nullopt;
}

TUserFault FirstFault(std::initializer_list<TUserFault> _Faults) {
    const auto fault =
        std::find_if(_Faults.begin(), _Faults.end(), [](const auto& _F) { return _F.has_value(); });
    return fault == _Faults.end() ? std::nullopt : *fault;
}

TTextMessage EmptyName() {
    return {"TXT_USER_NAME_EMPTY", {}};
}

} // namespace

bool IsProgramUser(std::string_view _Name) {
    return _Name == RemoterUserName;
}

TTextMessage ProgramUserRefusal() {
    return {"TXT_USER_PROGRAM_ROW", {std::string(RemoterUserName)}};
}

TUserFault UserRecordFault(const TUserData& _User) {
    if (IsProgramUser(_User.Name)) {
        return ProgramUserRefusal();
    }
    if (_User.Name.empty()) {
        return EmptyName();
    }
    return FirstFault({TextFault(NameKeys, _User.Name, MaxUserTextLength),
                       TextFault(PhoneKeys, _User.PhoneNumber, MaxUserTextLength),
                       TextFault(RecorderKeys, _User.Recorder, MaxUserTextLength)});
}

TUserFault TypedNameFault(std::string_view _Name) {
    if (_Name.empty()) {
        return EmptyName();
    }
    return TextFault(NameKeys, _Name, MaxTypedNameLength);
}

TUserFault TypedRecorderFault(std::string_view _Recorder) {
    return TextFault(RecorderKeys, _Recorder, MaxTypedRecorderLength);
}

TUserFault TypedPhoneFault(std::string_view _PhoneNumber) {
    const std::string_view digits = _PhoneNumber.starts_with('+') ? _PhoneNumber.substr(1) : _PhoneNumber;
    const bool onlyDigits =
        std::all_of(digits.begin(), digits.end(), [](char _C) { return _C >= '0' && _C <= '9'; });
    if (!onlyDigits || _PhoneNumber.size() > MaxTypedPhoneLength) {
        return TTextMessage{"TXT_USER_PHONE_FORM", {std::to_string(MaxTypedPhoneLength)}};
    }
    return std::nullopt;
}

TUserFault UserEntryFault(const TUserData& _User) {
    if (IsProgramUser(_User.Name)) {
        return ProgramUserRefusal();
    }
    return FirstFault({TypedNameFault(_User.Name), TypedPhoneFault(_User.PhoneNumber),
                       TextFault(RecorderKeys, _User.Recorder, MaxUserTextLength)});
}

std::string ComparableName(std::string_view _Name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // Without the normaliser, or for bytes that are not UTF-8, the name is compared as it stands;
    // converting invalid bytes would put in replacement characters and could make different names
    // equal.
    if (U_FAILURE(status) || !IsValidUtf8(_Name)) {
        return std::string(_Name);
    }
    const icu::UnicodeString normal = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(_Name.data(), static_cast<int32_t>(_Name.size()))),
        status);
    if (U_FAILURE(status)) {
        return std::string(_Name);
    }
    std::string text;
    normal.toUTF8String(text);
    return text;
}
