/*
 * Reads the encrypted phone data file into one row per record. The bytes are checked for size and
 * decrypted as a whole; then each 64-byte record is first validated and only afterwards decoded,
 * so a file made with another key is refused instead of giving garbage users. Rows are collected
 * aside and handed over once all records have passed.
 */
#include "storage/PhoneData.h"

#include "BuildSettings.h"
#include "common/Logger.h"
#include "storage/StorageText.h"
#include "storage/TextDecoding.h"
#include "storage/TextFile.h"

#include <algorithm>
#include <memory>
#include <openssl/evp.h>
#include <optional>

namespace {

constexpr std::string_view Sender = "LoadPhoneData (Storage.Users)";
constexpr std::uint8_t EmptyRecord = 255;
constexpr int HighestGate = 2;
constexpr std::uint8_t HighestFlags = 1;
// All-time in bit 0, the gate plus one in the bits above.
constexpr std::uint8_t HighestOptions = 2 * (HighestGate + 1) + 1;
// The texts start after the flag byte and the option byte.
constexpr std::size_t FirstText = 2;

struct TCipherContextFree {
    void operator()(EVP_CIPHER_CTX* _Context) const { EVP_CIPHER_CTX_free(_Context); }
};

// The text from _Position up to a 0 byte or the end of the record; _Position ends after the 0 byte.
std::string RecordText(const TMemBlock& _Record, std::size_t& _Position) {
    std::string bytes;
    while (_Position < _Record.size() && _Record[_Position] != 0) {
        bytes += static_cast<char>(_Record[_Position++]);
    }
    ++_Position;
    return Windows1250ToUtf8(bytes);
}

bool Decrypt(std::string_view _Bytes, std::vector<std::uint8_t>& _Plain) {
    const std::unique_ptr<EVP_CIPHER_CTX, TCipherContextFree> context(EVP_CIPHER_CTX_new());
    // Room for one block more than the data, as the cipher calls may ask for; the surplus is cut
    // off again below.
    _Plain.assign(PhoneDataFileSize + EVP_MAX_BLOCK_LENGTH, 0);
    int length = 0;
    int finalLength = 0;
    const bool decrypted = context &&
                           EVP_DecryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr,
                                              BuildSettings::PhoneDataKey.data(), nullptr) == 1 &&
                           EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1 &&
                           EVP_DecryptUpdate(context.get(), _Plain.data(), &length,
                                             reinterpret_cast<const unsigned char*>(_Bytes.data()),
                                             static_cast<int>(PhoneDataFileSize)) == 1 &&
                           EVP_DecryptFinal_ex(context.get(), _Plain.data() + length, &finalLength) == 1;
    _Plain.resize(PhoneDataFileSize);
    // Success of the cipher calls says nothing about the key, since without padding any key yields
    // some output; the record checks have to detect a wrong one.
    return decrypted && static_cast<std::size_t>(length + finalLength) == PhoneDataFileSize;
}

bool IsPhoneNumber(std::string_view _Text) {
    const std::string_view digits = _Text.starts_with('+') ? _Text.substr(1) : _Text;
    // Empty text passes too, so a record without a phone number is accepted.
    return digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// Why a decrypted record is no phone data record, or nothing when it is one.
std::optional<TTextMessage> RecordProblem(const TMemBlock& _Record) {
    // The remaining 63 bytes of an empty record are not looked at.
    if (_Record[0] == EmptyRecord) {
        return std::nullopt;
    }
    if (_Record[0] > HighestFlags || _Record[1] > HighestOptions) {
        return StorageMessage(stPhoneDataFlags);
    }
    const auto begin = _Record.begin() + FirstText;
    const auto phoneEnd = std::find(begin, _Record.end(), 0);
    // The first test must stay first: it keeps phoneEnd + 1 from stepping beyond the end. The
    // recorder is not tested, because it may run up to the end of the record.
    if (phoneEnd == _Record.end() || std::find(phoneEnd + 1, _Record.end(), 0) == _Record.end()) {
        return StorageMessage(stPhoneDataFit);
    }
    if (!IsPhoneNumber(std::string(begin, phoneEnd))) {
        return StorageMessage(stPhoneDataPhone);
    }
    return std::nullopt;
}

} // namespace

TImportRow MemBlock_To_PhoneNumbers(const TMemBlock& _Record) {
    TImportRow row;
    TUserData& user = row.User;
    user.Gate = gA;
    if (_Record[0] == EmptyRecord) {
        return row;
    }
    user.Master = (_Record[0] & 1) != 0;
    user.AllTime = (_Record[1] & 1) != 0;
    // The older program's gate list: 0 "A", 1 "B", 2 "A+B".
    static constexpr TGate Gates[HighestGate + 1] = {gA, gB, gAB};
    // Option byte 5 gives 5 / 2 - 1 = 1, gate B, with all-time set from bit 0. Bytes 0 and 1 give
    // -1, which reads as A.
    const int gate = _Record[1] / 2 - 1;
    // Not reached from ReadPhoneData, which refuses option bytes above 7, and 7 gives gate 2; it
    // serves callers that pass a record directly.
    if (gate > HighestGate) {
        AppLog(ltWarning, Sender,
               "A record's gate " + std::to_string(gate) + " is none of A, B, A+B; read as A");
    }
    user.Gate = gate < 0 || gate > HighestGate ? gA : Gates[gate];
    std::size_t position = FirstText;
    user.PhoneNumber = RecordText(_Record, position);
    user.Name = RecordText(_Record, position);
    user.Recorder = RecordText(_Record, position);
    if (user.Recorder.size() > OlderProgramRecorder.size() &&
        user.Recorder.starts_with(OlderProgramRecorder)) {
        user.Recorder = OlderProgramRecorder;
    }
    return row;
}

TFileReport ReadPhoneData(std::string_view _Bytes, std::vector<TImportRow>& _Rows) {
    _Rows.clear();
    // Longer input is accepted, and what follows the first 65,536 bytes is ignored.
    if (_Bytes.size() < PhoneDataFileSize) {
        return FailedReport(Sender, StorageMessage(stPhoneDataSize, {std::to_string(PhoneDataFileSize),
                                                                     std::to_string(_Bytes.size())}));
    }
    std::vector<std::uint8_t> plain;
    if (!Decrypt(_Bytes, plain)) {
        return FailedReport(Sender, StorageMessage(stPhoneDataDecrypt));
    }
    // Filled apart from _Rows, so that a bad record halfway leaves the caller with no rows at all.
    std::vector<TImportRow> rows;
    for (std::size_t i = 0; i < PhoneDataRecords; ++i) {
        TMemBlock record;
        std::copy_n(plain.begin() + static_cast<std::ptrdiff_t>(i * PhoneDataRecordSize), record.size(),
                    record.begin());
        if (std::optional<TTextMessage> problem = RecordProblem(record)) {
            return FailedReport(Sender,
                                StorageMessage(stPhoneDataRecord, {std::to_string(i + 1)}, {*problem}));
        }
        rows.push_back(MemBlock_To_PhoneNumbers(record));
        // Empty records get a row as well, so the row at index i is always record i + 1.
        rows.back().Line = i + 1;
    }
    _Rows = std::move(rows);
    return {};
}

TFileReport LoadPhoneData(const std::string& _FileName, std::vector<TImportRow>& _Rows) {
    // Cleared here too, because a failed read returns before ReadPhoneData could do it.
    _Rows.clear();
    std::string bytes;
    TTextMessage error;
    if (!ReadFileStart(_FileName, PhoneDataFileSize, bytes, error)) {
        return FailedReport(Sender, error);
    }
    return ReadPhoneData(bytes, _Rows);
}
