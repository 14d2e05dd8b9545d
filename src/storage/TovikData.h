#pragma once

#include "storage/FileReport.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The "OPEN_MODE" item: the control mode and its parameters as the file gives them.
struct TTovikOpenMode {
    // 1 to 4 name a mode; any other number selects none.
    int Mode = 0;
    int X = 0;
    int Y = 0;
    int Z = 0;
    bool ContinuousOpen = false;
};

// The settings that a Tovik data file gives, in the forms the module settings use. An item that the
// file lacks is empty, except the phone numbers, which are then empty texts.
struct TTovikSettings {
    std::optional<TTovikOpenMode> OpenMode;
    // "SYS:CONF.SCID"
    std::string ModuleNumber;
    // "SHEMA.BEGIN" and "SHEMA.END": decimal, at least two digits.
    std::optional<std::array<std::string, 2>> OpenTime;
    // "GATE:IN1.SMS" to "GATE:IN4.SMS"
    std::optional<std::array<std::string, 4>> EventSms;
    // "GATE:IN1.POL" to "GATE:IN4.POL": "NO" or "NC"; empty for an input whose byte is neither 0 nor 1.
    std::optional<std::array<std::optional<std::string>, 4>> InputPolarity;
    // Seconds, 1 to 255; "GATE:INn.SEN" is this followed by "000".
    std::optional<std::array<int, 4>> InputSensitivity;
    // "GATE:ENR1.PN" to "GATE:ENR4.PN"
    std::array<std::string, 4> PhoneNumbers;
    // "CALL:FWNR1.PN"
    std::string SmsForwardNumber;
};

// The memory image of the older product's data file: named items, each a 19-byte header (name padded
// with blanks to 15 bytes, a byte not read, the element count, the element size high byte first)
// followed by its data, from byte 64 on. One owner.
class TTovikData {
public:
    static constexpr std::size_t MemorySize = 4096;
    static constexpr std::size_t FileSize = 768;

    // Takes the first 768 bytes; false, and the image unchanged, when there are fewer.
    bool LoadImage(std::string_view _Bytes);
    // Why the image is no Tovik data file as the import reads it, or nothing when it is one: it holds at
    // least one of the items read, each found item's data lie within the 768 bytes and hold the layout
    // read, and their values are in the ranges read (mode 1 to 4, hours 0 to 24, contact types 0 or 1,
    // SMS lengths up to 80, phone numbers up to 16 digits with an optional leading "+").
    std::optional<TTextMessage> ImageProblem() const;
    // The position in the image where the item's data begin, or -1.
    int EE_Struct_SearchItem(std::string_view _Name) const;
    TTovikSettings SettingMem_To_Settings() const;

private:
    std::uint8_t ByteAt(std::size_t _Position) const;
    // _Values is what the element holds, as the reader's item table says.
    std::optional<TTextMessage> ElementProblem(int _Values, std::size_t _Start) const;
    bool IsCountedPhoneNumber(std::size_t _Start) const;
    std::string ReadPhoneNumber(std::string_view _Item, std::size_t _Element) const;
    std::optional<std::array<std::string, 4>> ReadSMS() const;
    std::optional<TTovikOpenMode> ReadOpenMode() const;
    std::optional<std::array<std::string, 2>> ReadOpenTime() const;
    std::optional<std::array<std::optional<std::string>, 4>> ReadInputPolarity() const;
    std::optional<std::array<int, 4>> ReadInputSensitivity() const;

    // Bytes beyond the 768 loaded stay 0.
    std::array<std::uint8_t, MemorySize> m_EE_ARRAY{};
};

// Reads a Tovik data file (".TVD"); fails, with _Settings unchanged, when it does not hold 768 bytes or
// ImageProblem names a problem.
TFileReport ReadTovikData(std::string_view _Bytes, TTovikSettings& _Settings);
TFileReport LoadTovikData(const std::string& _FileName, TTovikSettings& _Settings);
