#include "common/AnsiText.h"
#include "storage/TovikData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool IsPhoneNumber(const std::string& _Text) {
    const std::string_view digits = std::string_view(_Text).substr(_Text.starts_with('+'));
    return _Text.size() <= 16 && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

// Only a 768-byte image reads, and what it gives is in range: phone numbers of digits with an optional
// leading "+", SMS texts of valid UTF-8 without control characters, sensitivities 1 to 255, both contact
// types known; a search never points outside the image.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _Data, std::size_t _Size) {
    const std::string_view bytes(reinterpret_cast<const char*>(_Data), _Size);
    TTovikSettings settings;
    const TFileReport report = ReadTovikData(bytes, settings);
    if (report.Success && _Size != TTovikData::FileSize)
        std::abort();
    if (!report.Success)
        return 0;
    if (!IsPhoneNumber(settings.ModuleNumber) || !IsPhoneNumber(settings.SmsForwardNumber))
        std::abort();
    for (const std::string& number : settings.PhoneNumbers) {
        if (!IsPhoneNumber(number))
            std::abort();
    }
    if (settings.EventSms) {
        for (const std::string& text : *settings.EventSms) {
            if (ValidUtf8(text) != text || Utf8ToAnsi(text).size() > 80 ||
                std::any_of(text.begin(), text.end(),
                            [](char _C) { return static_cast<unsigned char>(_C) < 0x20; }))
                std::abort();
        }
    }
    if (settings.InputPolarity) {
        for (const auto& polarity : *settings.InputPolarity) {
            if (polarity != "NO" && polarity != "NC")
                std::abort();
        }
    }
    if (settings.InputSensitivity) {
        for (const int seconds : *settings.InputSensitivity) {
            if (seconds < 1 || seconds > 255)
                std::abort();
        }
    }
    TTovikData data;
    data.LoadImage(bytes);
    const int position = data.EE_Struct_SearchItem(bytes.substr(64, 15));
    if (position != -1 && (position < 64 + 19 || position >= static_cast<int>(TTovikData::MemorySize) + 19))
        std::abort();
    return 0;
}
