/*
 * Reads the settings out of a fixed-size memory image made of named items that lie one after
 * another. ReadTovikData copies the image, has ImageProblem check each item that the import uses,
 * and only then collects the values into the settings. Every reader finds its item anew by walking
 * the chain of headers, so none depends on an earlier call except LoadImage. An item that is not
 * there is no error as long as at least one other is found.
 */
#include "storage/TovikData.h"

#include "storage/StorageText.h"
#include "storage/TextDecoding.h"
#include "storage/TextFile.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view Sender = "LoadTovikData (Storage.Properties)";
// The first item header is at byte 64. Within a header, bytes 0-14 are the name, byte 16 is the
// number of elements and bytes 17-18 are the element size, high byte first; the data follows at
// byte 19.
constexpr std::size_t FirstHeader = 64;
constexpr std::size_t HeaderSize = 19;
constexpr std::size_t NameSize = 15;
// One count byte and 16 cells for the characters; a text element is built alike, with 1 + 80
// bytes.
constexpr std::size_t PhoneElementSize = 17;
constexpr std::size_t PhoneNumberCells = 16;
constexpr std::size_t SmsElementSize = 81;
constexpr std::size_t SmsLength = 80;
constexpr std::uint8_t EndOfItems = 255;
constexpr std::size_t ModeCount = 4;
constexpr std::uint8_t LastHour = 24;
constexpr std::size_t InputCount = 4;

// What the elements of an item hold, as the import reads them.
enum TItemValues { ivModeNumber, ivHour, ivSmsText, ivContactType, ivSeconds, ivPhoneNumber };

// The items that the import reads and the elements it reads of each.
struct TItemLayout {
    std::string_view Name;
    std::size_t Elements;
    std::size_t ElementSize;
    TItemValues Values;
};
// Elements and ElementSize must agree with the offsets that the Read methods use: ImageProblem
// checks only the bytes this table covers.
constexpr TItemLayout ReadItems[] = {
    {"OPEN_MODE", 1, 5, ivModeNumber},
    {"MODULE_NUMBER", 1, PhoneElementSize, ivPhoneNumber},
    {"OPEN_TIME", 2, 1, ivHour},
    {"EVENT_SMS", 4, SmsElementSize, ivSmsText},
    {"INPUT_POL", InputCount, 1, ivContactType},
    {"INPUT_SEN", InputCount, 1, ivSeconds},
    {"PHONE_NUMBERS", 4, PhoneElementSize, ivPhoneNumber},
    {"SMSFW_NUMBER", 1, PhoneElementSize, ivPhoneNumber},
};

// Names are stored filled up with spaces, so "OPEN_MODE" gets six of them. Comparing all 15
// characters keeps a name from matching a longer one that begins with it.
std::string PaddedName(std::string_view _Name) {
    std::string name(_Name.substr(0, NameSize));
    name.resize(NameSize, ' ');
    return name;
}

bool IsPhoneCharacter(std::uint8_t _Byte) {
    return (_Byte >= '0' && _Byte <= '9') || _Byte == '+';
}

// Control characters are left out with bytes 0 and 255: a line break would end the value in the
// settings file and in the module request that carries it.
bool IsSmsCharacter(std::uint8_t _Byte) {
    return _Byte >= 0x20 && _Byte != 255;
}

// A stored 0 becomes 1 second; other values stay as they are.
int CalcInputSensitivity(std::uint8_t _Seconds) {
    return std::max<int>(_Seconds, 1);
}

// 7 gives "07" and 24 gives "24".
std::string TwoDigits(std::uint8_t _Hour) {
    const std::string digits = std::to_string(_Hour);
    return digits.size() < 2 ? "0" + digits : digits;
}

} // namespace

// A longer input is accepted and cut at FileSize; ReadTovikData is the one that insists on the
// exact size.
bool TTovikData::LoadImage(std::string_view _Bytes) {
    if (_Bytes.size() < FileSize) {
        return false;
    }
    std::copy_n(_Bytes.begin(), FileSize, m_EE_ARRAY.begin());
    return true;
}

// Positions past the array read as 0, so a damaged length cannot lead a reader out of bounds, and
// the item search ends there, 0 being one of its end marks.
std::uint8_t TTovikData::ByteAt(std::size_t _Position) const {
    return _Position < m_EE_ARRAY.size() ? m_EE_ARRAY[_Position] : 0;
}

// Returns the position of the item's data, just after its header, or -1. With the first header at
// 64, its data begins at 83.
int TTovikData::EE_Struct_SearchItem(std::string_view _Name) const {
    const std::string name = PaddedName(_Name);
    std::size_t position = FirstHeader;
    while (position < MemorySize && ByteAt(position) != 0 && ByteAt(position) != EndOfItems) {
        bool same = true;
        for (std::size_t i = 0; i < NameSize && same; ++i) {
            same = ByteAt(position + i) == static_cast<std::uint8_t>(name[i]);
        }
        if (same) {
            return static_cast<int>(position + HeaderSize);
        }
        // Four elements of 17 bytes make 68 bytes of data, so the next header is 19 + 68 = 87
        // bytes further on.
        const std::size_t elementSize = (ByteAt(position + 17) << 8) | ByteAt(position + 18);
        const std::size_t length = ByteAt(position + 16) * elementSize;
        // An item without data ends the search as an end mark does; items behind it are not found.
        if (length == 0) {
            return -1;
        }
        position += HeaderSize + length;
    }
    return -1;
}

// Accepts a count of 0 to 16 followed by that many digits, the first of which may be '+' instead:
// 3, '+', '3', '6' is valid. A count of 0 is an empty number, and cells past the count are not
// looked at.
bool TTovikData::IsCountedPhoneNumber(std::size_t _Start) const {
    const std::size_t length = ByteAt(_Start);
    if (length > PhoneNumberCells) {
        return false;
    }
    for (std::size_t j = 0; j < length; ++j) {
        const std::uint8_t byte = ByteAt(_Start + 1 + j);
        if (!std::isdigit(byte) && !(byte == '+' && j == 0)) {
            return false;
        }
    }
    return true;
}

// _Values is a TItemValues, passed as int because that type is local to this source file. Apart
// from phone numbers only the element's first byte is judged, and the message carries its value.
std::optional<TTextMessage> TTovikData::ElementProblem(int _Values, std::size_t _Start) const {
    const std::uint8_t first = ByteAt(_Start);
    const auto problem = [first](bool _Valid, TStorageText _Text) {
        return _Valid ? std::nullopt : std::optional(StorageMessage(_Text, {std::to_string(first)}));
    };
    switch (_Values) {
    case ivModeNumber:
        return problem(first >= 1 && first <= ModeCount, stTovikMode);
    case ivHour:
        return problem(first <= LastHour, stTovikHour);
    case ivSmsText:
        return problem(first <= SmsLength, stTovikSmsLength);
    case ivContactType:
        return problem(first <= 1, stTovikContact);
    case ivPhoneNumber:
        return IsCountedPhoneNumber(_Start) ? std::nullopt : std::optional(StorageMessage(stTovikPhone));
    // Seconds end up here: any byte will do, since CalcInputSensitivity raises a 0.
    default:
        return std::nullopt;
    }
}

// Stops at the first problem, in the order of ReadItems. Items that are missing are skipped, and
// only an image with none of them is refused for that.
std::optional<TTextMessage> TTovikData::ImageProblem() const {
    bool found = false;
    for (const TItemLayout& item : ReadItems) {
        const int data = EE_Struct_SearchItem(item.Name);
        if (data < 0) {
            continue;
        }
        found = true;
        // The search returns the data position, so the header with its count and size is reached
        // by stepping back.
        const std::size_t header = static_cast<std::size_t>(data) - HeaderSize;
        const std::size_t length = ByteAt(header + 16) * ((ByteAt(header + 17) << 8) | ByteAt(header + 18));
        const std::size_t needed = item.Elements * item.ElementSize;
        // EVENT_SMS needs 4 * 81 = 324 bytes, for example. A longer item passes, but the needed
        // bytes must also lie within the file.
        if (length < needed || data + needed > FileSize) {
            return StorageMessage(stTovikItemSize, {std::string(item.Name), std::to_string(needed)});
        }
        for (std::size_t i = 0; i < item.Elements; ++i) {
            if (auto problem = ElementProblem(item.Values, data + i * item.ElementSize)) {
                // Elements are numbered from 1 in the message.
                return StorageMessage(stTovikElement, {std::string(item.Name), std::to_string(i + 1)},
                                      {std::move(*problem)});
            }
        }
    }
    return found ? std::nullopt : std::optional(StorageMessage(stTovikNoItems));
}

// A missing item gives an empty string, the same as a stored empty number, so the caller cannot
// tell the two apart.
std::string TTovikData::ReadPhoneNumber(std::string_view _Item, std::size_t _Element) const {
    const int data = EE_Struct_SearchItem(_Item);
    if (data < 0) {
        return {};
    }
    const std::size_t start = data + _Element * PhoneElementSize;
    std::size_t length = ByteAt(start);
    // A count beyond the 16 cells makes the number empty rather than reading into the next
    // element.
    length = length > PhoneNumberCells ? 0 : length;
    // The number is what the grid then holds before its first empty cell.
    std::string number;
    for (std::size_t j = 0; j < length && IsPhoneCharacter(ByteAt(start + 1 + j)); ++j) {
        number += static_cast<char>(ByteAt(start + 1 + j));
    }
    return number;
}

// The result is empty only when the item is missing; a blank text is an empty string in its place.
std::optional<std::array<std::string, 4>> TTovikData::ReadSMS() const {
    const int data = EE_Struct_SearchItem("EVENT_SMS");
    if (data < 0) {
        return std::nullopt;
    }
    std::array<std::string, 4> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t start = data + i * SmsElementSize;
        std::size_t length = ByteAt(start);
        length = length > SmsLength ? 0 : length;
        std::string bytes;
        for (std::size_t j = 0; j < length; ++j) {
            if (IsSmsCharacter(ByteAt(start + 1 + j))) {
                bytes += static_cast<char>(ByteAt(start + 1 + j));
            }
        }
        // Removes the padding at the end. For a text of spaces only, find_last_not_of gives npos,
        // and npos + 1 wraps to 0, so everything is erased.
        bytes.erase(bytes.find_last_not_of(' ') + 1);
        texts[i] = Latin1ToUtf8(bytes);
    }
    return texts;
}

std::optional<TTovikOpenMode> TTovikData::ReadOpenMode() const {
    const int data = EE_Struct_SearchItem("OPEN_MODE");
    if (data < 0) {
        return std::nullopt;
    }
    const std::size_t start = data;
    // The first four bytes are passed on unchanged; of the fifth only the lowest bit counts, so 3
    // reads as true and 2 as false.
    return TTovikOpenMode{ByteAt(start), ByteAt(start + 1), ByteAt(start + 2), ByteAt(start + 3),
                          (ByteAt(start + 4) & 1) != 0};
}

std::optional<std::array<std::string, 2>> TTovikData::ReadOpenTime() const {
    const int data = EE_Struct_SearchItem("OPEN_TIME");
    if (data < 0) {
        return std::nullopt;
    }
    return std::array<std::string, 2>{TwoDigits(ByteAt(data)), TwoDigits(ByteAt(data + 1))};
}

std::optional<std::array<std::optional<std::string>, 4>> TTovikData::ReadInputPolarity() const {
    const int data = EE_Struct_SearchItem("INPUT_POL");
    if (data < 0) {
        return std::nullopt;
    }
    std::array<std::optional<std::string>, 4> polarities;
    for (std::size_t i = 0; i < polarities.size(); ++i) {
        const std::uint8_t item = ByteAt(data + i);
        // 0 is "NO" and 1 is "NC"; any other value leaves the entry empty. After ImageProblem has
        // passed, no other value is left.
        if (item <= 1) {
            polarities[i] = item == 0 ? "NO" : "NC";
        }
    }
    return polarities;
}

std::optional<std::array<int, 4>> TTovikData::ReadInputSensitivity() const {
    const int data = EE_Struct_SearchItem("INPUT_SEN");
    if (data < 0) {
        return std::nullopt;
    }
    std::array<int, 4> seconds{};
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        seconds[i] = CalcInputSensitivity(ByteAt(data + i));
    }
    return seconds;
}

// Does no checking of its own, so ImageProblem should have passed first. Missing items stay empty
// optionals, except for the phone numbers, which become empty strings.
TTovikSettings TTovikData::SettingMem_To_Settings() const {
    TTovikSettings settings;
    settings.OpenMode = ReadOpenMode();
    settings.ModuleNumber = ReadPhoneNumber("MODULE_NUMBER", 0);
    settings.OpenTime = ReadOpenTime();
    settings.EventSms = ReadSMS();
    settings.InputPolarity = ReadInputPolarity();
    settings.InputSensitivity = ReadInputSensitivity();
    for (std::size_t i = 0; i < settings.PhoneNumbers.size(); ++i) {
        settings.PhoneNumbers[i] = ReadPhoneNumber("PHONE_NUMBERS", i);
    }
    settings.SmsForwardNumber = ReadPhoneNumber("SMSFW_NUMBER", 0);
    return settings;
}

// _Settings is assigned only when size and content have passed, so a refused image leaves the
// caller's settings untouched.
TFileReport ReadTovikData(std::string_view _Bytes, TTovikSettings& _Settings) {
    TTovikData data;
    // The size test comes first and short-circuits, so an image of the wrong length is not even
    // copied.
    if (_Bytes.size() != TTovikData::FileSize || !data.LoadImage(_Bytes)) {
        return FailedReport(Sender, StorageMessage(stTovikSize, {std::to_string(TTovikData::FileSize),
                                                                 std::to_string(_Bytes.size())}));
    }
    if (std::optional<TTextMessage> problem = data.ImageProblem()) {
        // The specific problem is nested as a part inside the general message, so the report gives
        // both.
        return FailedReport(Sender, StorageMessage(stTovikNotTovik, {}, {std::move(*problem)}));
    }
    _Settings = data.SettingMem_To_Settings();
    return {};
}

TFileReport LoadTovikData(const std::string& _FileName, TTovikSettings& _Settings) {
    std::string bytes;
    TTextMessage error;
    // One byte more tells a longer file.
    if (!ReadFileStart(_FileName, TTovikData::FileSize + 1, bytes, error)) {
        return FailedReport(Sender, error);
    }
    return ReadTovikData(bytes, _Settings);
}
