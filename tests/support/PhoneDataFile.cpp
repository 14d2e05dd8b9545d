/*
 * Builds the plain image of a phone data file in memory, one fixed-size slot per record, then
 * encrypts it in one pass with OpenSSL. Records beyond PhoneDataRecords are left out.
 */
#include "support/PhoneDataFile.h"

#include "BuildSettings.h"
#include "storage/PhoneData.h"

#include <memory>
#include <openssl/evp.h>
#include <stdexcept>

std::string PhoneDataFile(const std::vector<TPhoneDataRecord>& _Records) {
    std::string plain;
    for (std::size_t i = 0; i < PhoneDataRecords; ++i) {
        std::string record;
        if (i < _Records.size()) {
            const TPhoneDataRecord& r = _Records[i];
            record += static_cast<char>(r.Flags);
            record += static_cast<char>(r.Options);
            record += r.PhoneNumber + '\0' + r.Name + '\0' + r.Recorder + '\0';
        } else {
            record = "\xFF";
        }
        // Zeros fill the slot, and a longer record is cut. Number "123", name "Al" and no recorder
        // take 2 + 4 + 3 + 1 = 10 bytes before the fill.
        record.resize(PhoneDataRecordSize, '\0');
        plain += record;
    }
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    std::string cipher(plain.size() + 16, '\0');
    int length = 0;
    int finalLength = 0;
    auto* out = reinterpret_cast<unsigned char*>(cipher.data());
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, BuildSettings::PhoneDataKey.data(),
                           nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1 ||
        EVP_EncryptUpdate(context.get(), out, &length, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + length, &finalLength) != 1) {
        throw std::runtime_error("the phone data cannot be encrypted");
    }
    cipher.resize(static_cast<std::size_t>(length + finalLength));
    return cipher;
}
