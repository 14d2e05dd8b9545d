#include "BuildSettings.h"
#include "common/AnsiText.h"
#include "storage/PhoneData.h"
#include "storage/StorageText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <openssl/evp.h>

namespace {

// The input is the decrypted content; it is encrypted as a phone data file would be, so that the record
// reader sees the fuzzer's bytes. Records beyond the input are empty.
std::string PhoneDataFile(std::string_view _Plain) {
    std::string plain(_Plain.substr(0, PhoneDataFileSize));
    plain.resize(PhoneDataFileSize, '\xFF');
    std::string file(PhoneDataFileSize, '\0');
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    int length = 0;
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, BuildSettings::PhoneDataKey.data(),
                           nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1 ||
        EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(file.data()), &length,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1)
        std::abort();
    return file;
}

} // namespace

// Any records read as 1024 rows of valid UTF-8 texts with gates of the gate list and phone numbers of
// digits with an optional leading "+", or are refused with no rows; a short file is refused.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _Data, std::size_t _Size) {
    const std::string_view plain(reinterpret_cast<const char*>(_Data), _Size);
    std::vector<TImportRow> rows;
    if (ReadPhoneData(plain.substr(0, PhoneDataFileSize - 1), rows).Success || !rows.empty())
        std::abort();
    const TFileReport report = ReadPhoneData(PhoneDataFile(plain), rows);
    if (!report.Success && (!rows.empty() || report.Reasons.empty() ||
                            report.Reasons[0].Key != StorageTextKey(stPhoneDataRecord)))
        std::abort();
    if (report.Success && rows.size() != PhoneDataRecords)
        std::abort();
    for (const TImportRow& row : rows) {
        const TUserData& user = row.User;
        if (user.Gate == gNone || user.Gate > gAB)
            std::abort();
        const std::string_view digits =
            std::string_view(user.PhoneNumber).substr(user.PhoneNumber.starts_with('+'));
        if (digits.find_first_not_of("0123456789") != std::string_view::npos)
            std::abort();
        for (const std::string* text : {&user.PhoneNumber, &user.Name, &user.Recorder}) {
            if (ValidUtf8(*text) != *text || Utf8ToAnsi(*text).size() > 62)
                std::abort();
        }
    }
    return 0;
}
