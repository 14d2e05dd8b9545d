/*
 * Checks the texts of a user and gives the reason for a refusal as a message, or an empty text
 * when there is none. Two sets of limits share TextFault: the wide one for a whole record and the
 * tighter ones for typed names and recorders. It tests characters before length, so a text that
 * breaks both rules is reported for its character. ComparableName stands apart and supplies the
 * form in which names are tested for equality.
 */
#include "business/UserRules.h"

#include "common/Utf8.h"
#include "storage/UserRows.h"

#include <algorithm>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace {

// The characters no user text may hold, with the names the messages give them.
constexpr std::string_view ForbiddenCharacters("<>=;\x03\r\n\0", 8);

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

// _What ("the name") and why the text cannot be sent, empty when it can.
std::string TextFault(std::string_view _What, std::string_view _Text, std::size_t _MaxLength) {
    // The set is built with an explicit length of 8 because its last character is NUL, which a
    // search by C string would take for the end.
    const auto forbidden = _Text.find_first_of(ForbiddenCharacters);
    if (forbidden != std::string_view::npos) {
        return std::string(_What) + " holds " + CharacterName(_Text[forbidden]);
    }
    if (CharacterCount(_Text) > _MaxLength) {
        return std::string(_What) + " is longer than " + std::to_string(_MaxLength) + " characters";
    }
    return {};
}

std::string FirstFault(std::initializer_list<std::string> _Faults) {
    const auto fault =
        std::find_if(_Faults.begin(), _Faults.end(), [](const auto& _F) { return !_F.empty(); });
    return fault == _Faults.end() ? std::string() : *fault;
}

} // namespace

bool IsProgramUser(std::string_view _Name) {
    return _Name == RemoterUserName;
}

std::string UserRecordFault(const TUserData& _User) {
    if (IsProgramUser(_User.Name)) {
        return ProgramUserRefusal;
    }
    if (_User.Name.empty()) {
        return "the name is empty";
    }
    return FirstFault({TextFault("the name", _User.Name, MaxUserTextLength),
                       TextFault("the phone number", _User.PhoneNumber, MaxUserTextLength),
                       TextFault("the recorder", _User.Recorder, MaxUserTextLength)});
}

std::string TypedNameFault(std::string_view _Name) {
    if (_Name.empty()) {
        return "the name is empty";
    }
    return TextFault("the name", _Name, MaxTypedNameLength);
}

std::string TypedRecorderFault(std::string_view _Recorder) {
    return TextFault("the recorder", _Recorder, MaxTypedRecorderLength);
}

std::string TypedPhoneFault(std::string_view _PhoneNumber) {
    const std::string_view digits = _PhoneNumber.starts_with('+') ? _PhoneNumber.substr(1) : _PhoneNumber;
    // all_of is true for an empty range, so an empty phone number passes. size() counts bytes,
    // which equals characters once only digits and a "+" are left; the "+" counts towards the 16.
    const bool onlyDigits =
        std::all_of(digits.begin(), digits.end(), [](char _C) { return _C >= '0' && _C <= '9'; });
    if (!onlyDigits || _PhoneNumber.size() > MaxTypedPhoneLength) {
        return "the phone number is to be up to " + std::to_string(MaxTypedPhoneLength) +
               " characters of digits with an optional leading \"+\"";
    }
    return {};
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
