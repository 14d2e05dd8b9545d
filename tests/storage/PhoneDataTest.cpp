/*
 * Checks the loader of encrypted phone data files by building such files itself. The fixture holds
 * the plain text of a full set of fixed-size records, tests overwrite single records by index, and
 * the whole is encrypted, written to a temporary folder and loaded. Good files are compared row by
 * row; files with a bad record, another key or a wrong length must be refused and leave the row
 * list empty. One test skips the file and hands a plain block straight to the record decoder.
 */
#include "storage/PhoneData.h"

#include "BuildSettings.h"
#include "support/EnglishTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>

namespace {

// Encrypts plain records as the older product wrote them: AES-128-ECB with the phone data key.
std::string Encrypted(const std::string& _Plain,
                      const std::array<std::uint8_t, 16>& _Key = BuildSettings::PhoneDataKey) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    // Leaves room for one block more than the input; the string is cut to the length really
    // produced at the end.
    std::string cipher(_Plain.size() + 16, '\0');
    int length = 0;
    int finalLength = 0;
    auto* out = reinterpret_cast<unsigned char*>(cipher.data());
    EXPECT_EQ(EVP_EncryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, _Key.data(), nullptr), 1);
    // Without padding the cipher text is as long as the plain text, which keeps records at their
    // offsets. The input must then be a multiple of 16 bytes, or EVP_EncryptFinal_ex fails.
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    EXPECT_EQ(EVP_EncryptUpdate(context.get(), out, &length,
                                reinterpret_cast<const unsigned char*>(_Plain.data()),
                                static_cast<int>(_Plain.size())),
              1);
    EXPECT_EQ(EVP_EncryptFinal_ex(context.get(), out + length, &finalLength), 1);
    cipher.resize(static_cast<std::size_t>(length + finalLength));
    return cipher;
}

// Lays out a record as two flag bytes followed by the texts. The resize fills the rest with zeros,
// or cuts off texts that are too long, so the result has the exact record size.
std::string Record(unsigned char _Flags, unsigned char _Options, const std::string& _Texts) {
    std::string record;
    record += static_cast<char>(_Flags);
    record += static_cast<char>(_Options);
    record += _Texts;
    record.resize(PhoneDataRecordSize, '\0');
    return record;
}

class PhoneDataTest : public ::testing::Test {
protected:
    // Fills the file with records whose first byte is 255 and which hold no text. They load as
    // rows with an empty phone number, no Master and gate gA, as rows[1] shows further down.
    void SetUp() override {
        for (std::size_t i = 0; i < PhoneDataRecords; ++i) {
            m_Plain += Record(255, 0, "");
        }
    }
    // The replacement must have the full record size, as Record() gives it; otherwise the records
    // behind it would shift.
    void Put(std::size_t _Index, const std::string& _Record) {
        m_Plain.replace(_Index * PhoneDataRecordSize, PhoneDataRecordSize, _Record);
    }
    // The trailer is appended after encryption, so it stands for raw bytes behind the last record.
    std::vector<TImportRow> Load(std::string _Trailer = "") {
        std::vector<TImportRow> rows;
        const TFileReport report = LoadFile(Encrypted(m_Plain) + _Trailer, rows);
        EXPECT_TRUE(report.Success) << English(report);
        return rows;
    }
    TFileReport LoadFile(const std::string& _Bytes, std::vector<TImportRow>& _Rows) {
        const std::string fileName = (m_Folder.Path() / "phones.BPD").string();
        WriteWholeFile(fileName, _Bytes);
        return LoadPhoneData(fileName, _Rows);
    }

    TTempFolder m_Folder;
    std::string m_Plain;
};

TEST_F(PhoneDataTest, EveryRecordBecomesTheRowOfItsIndex) {
    // The length is passed because the texts hold zero bytes, at which a string built from the
    // bare literal would end. First byte 0x01 sets Master; 0x07 is bit 1 for AllTime plus bits 2
    // and 4 for both gates.
    Put(0, Record(0x01, 0x07, std::string("+36301234567\0Anna\0Kati\0", 23)));
    // The literal is split after \xE1 because the following "c" is a hex digit and would be taken
    // into the escape. The recorder "<Remoter>12" is expected back as "<Remoter>".
    Put(5, Record(0x00, 0x04,
                  std::string("0620\0Kov\xE1"
                              "cs\0<Remoter>12\0",
                              24)));
    Put(1023, Record(0x00, 0x01, std::string("1\0\0<Remoter>\0", 13)));
    // A hundred bytes after the records must neither fail the load nor add rows.
    const auto rows = Load(std::string(100, 'x'));

    ASSERT_EQ(rows.size(), PhoneDataRecords);
    EXPECT_EQ(rows[0].User.PhoneNumber, "+36301234567");
    EXPECT_EQ(rows[0].User.Name, "Anna");
    EXPECT_EQ(rows[0].User.Recorder, "Kati");
    EXPECT_TRUE(rows[0].User.Master);
    EXPECT_TRUE(rows[0].User.AllTime);
    EXPECT_EQ(rows[0].User.Gate, gAB);
    EXPECT_EQ(rows[5].User.Name, "Kovács");
    EXPECT_EQ(rows[5].Line, 6u) << "the record's number, from 1";
    EXPECT_FALSE(rows[5].User.Master);
    EXPECT_FALSE(rows[5].User.AllTime);
    EXPECT_EQ(rows[5].User.Gate, gB);
    EXPECT_EQ(rows[5].User.Recorder, "<Remoter>");
    EXPECT_EQ(rows[1023].User.Name, "");
    EXPECT_EQ(rows[1023].User.Recorder, "<Remoter>");
    EXPECT_EQ(rows[1023].User.Gate, gA);
    EXPECT_EQ(rows[1].User.PhoneNumber, "");
    EXPECT_EQ(rows[1].User.Gate, gA);
    EXPECT_FALSE(rows[1].User.Master);
}

// The older program wrote the system's ANSI code page, Windows-1250 on the Hungarian systems it ran on.
TEST_F(PhoneDataTest, TextsAreWindows1250) {
    // F5, DB and FB are ő, Ű and ű in Windows-1250 but õ, Û and û in Latin-1, and 8A is Š just in
    // the former. E1 is á in both.
    Put(0, Record(0x00, 0x02, std::string("0620\0Gy\xF5z\xF5 \xDBr\xE1\0T\xFB\x8A\0", 20)));
    const auto rows = Load();
    EXPECT_EQ(rows[0].User.Name, "Győző Űrá") << "not Latin-1's \"Gyõzõ Ûrá\"";
    EXPECT_EQ(rows[0].User.Recorder, "TűŠ");
}

TEST_F(PhoneDataTest, OnlyTheRecorderMayRunToTheRecordsEnd) {
    // Two flag bytes, 40 digits and two terminators take 44 of the 64 bytes, so 20 of the 30
    // letters fit and the recorder ends without a terminator.
    Put(2, Record(0x00, 0x02, std::string(40, '1') + '\0' + '\0' + std::string(30, 'N')));
    // Flags and the first two texts take 2 + 10 bytes, which is the 12 subtracted in the expected
    // length below.
    Put(3, Record(0x01, 0x02, std::string("0620\0Anna\0", 10) + std::string(60, 'R')));
    const auto rows = Load();
    EXPECT_EQ(rows[2].User.PhoneNumber, std::string(40, '1'));
    EXPECT_EQ(rows[2].User.Name, "");
    EXPECT_EQ(rows[2].User.Recorder, std::string(20, 'N'));
    EXPECT_EQ(rows[3].User.Name, "Anna");
    EXPECT_EQ(rows[3].User.Recorder, std::string(PhoneDataRecordSize - 12, 'R'));
}

// A record that does not decode to phone data refuses the whole file, naming the record: such a file
// was written with another key or is no phone data file, and none of its rows can be trusted.
TEST_F(PhoneDataTest, FileWhoseRecordsAreNoPhoneDataIsRefused) {
    struct TCase {
        std::string Record;
        std::string Reason;
    };
    // Covers unknown bits in either flag byte, then a phone number with a space, with a plus that
    // is not first and with two of them. The last two fill all 62 text bytes, leaving the phone
    // number or the name without its terminator.
    const std::vector<TCase> cases = {
        {Record(0x02, 0x00, std::string("1\0A\0", 4)), "flag bytes"},
        {Record(0x80, 0x00, std::string("1\0A\0", 4)), "flag bytes"},
        {Record(0x00, 0x08, std::string("1\0A\0", 4)), "flag bytes"},
        {Record(0x00, 0x00, std::string("06 20\0A\0", 8)), "phone number holds"},
        {Record(0x00, 0x00, std::string("06+20\0A\0", 8)), "phone number holds"},
        {Record(0x00, 0x00, std::string("++1\0A\0", 6)), "phone number holds"},
        {Record(0x00, 0x00, std::string(62, '9')), "do not fit"},
        {Record(0x00, 0x00, std::string("1\0", 2) + std::string(60, 'N')), "do not fit"},
    };
    Put(0, Record(0x01, 0x07, std::string("+36301234567\0Anna\0Kati\0", 23)));
    for (const TCase& c : cases) {
        std::string plain = m_Plain;
        // Index 6 is reported as record 7. The other records are valid, so one bad record is
        // enough to refuse the file.
        plain.replace(6 * PhoneDataRecordSize, PhoneDataRecordSize, c.Record);
        // Starting with two rows shows that a failed load clears what the caller had in the list.
        std::vector<TImportRow> rows(2);
        const TFileReport report = LoadFile(Encrypted(plain), rows);
        EXPECT_FALSE(report.Success) << c.Reason;
        EXPECT_NE(English(report).find("Record 7 does not decode"), std::string::npos) << English(report);
        EXPECT_NE(English(report).find(c.Reason), std::string::npos) << English(report);
        EXPECT_TRUE(rows.empty());
    }
}

TEST_F(PhoneDataTest, FileOfAnotherKeyOrOfNoPhoneDataIsRefused) {
    Put(0, Record(0x01, 0x07, std::string("+36301234567\0Anna\0Kati\0", 23)));
    std::array<std::uint8_t, 16> otherKey = BuildSettings::PhoneDataKey;
    // One changed key bit is enough to turn every decrypted block into unrelated bytes.
    otherKey[0] ^= 1;
    std::string random(PhoneDataFileSize, '\0');
    // A fixed seed gives the same bytes on each run. The top byte is used because the low bits of
    // such a generator repeat after short periods.
    std::uint32_t state = 12345;
    for (char& byte : random) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    for (const std::string& bytes :
         {Encrypted(m_Plain, otherKey), random, std::string(PhoneDataFileSize, '\0')}) {
        std::vector<TImportRow> rows;
        const TFileReport report = LoadFile(bytes, rows);
        EXPECT_FALSE(report.Success);
        EXPECT_NE(English(report).find("another key"), std::string::npos) << English(report);
        EXPECT_TRUE(rows.empty());
    }
}

TEST_F(PhoneDataTest, GateBytesMapOntoTheGateList) {
    // Bit 2 stands for gate A and bit 4 for gate B, so 6 gives gAB. With neither set, or with bits
    // above the lowest three as in 8 and 255, the result is gA.
    const std::vector<std::pair<unsigned char, TGate>> cases = {
        {0, gA}, {1, gA}, {2, gA}, {3, gA}, {4, gB}, {5, gB}, {6, gAB}, {7, gAB}, {8, gA}, {255, gA}};
    for (const auto& [byte, gate] : cases) {
        // The decoder is called directly because a file with option byte 8 is refused before its
        // rows could be seen.
        TMemBlock block{};
        block[1] = byte;
        const TImportRow row = MemBlock_To_PhoneNumbers(block);
        EXPECT_EQ(row.User.Gate, gate) << int(byte);
        EXPECT_EQ(row.User.AllTime, (byte & 1) != 0) << int(byte);
    }
}

TEST_F(PhoneDataTest, ShortFileIsRefused) {
    const std::string fileName = (m_Folder.Path() / "short.BPD").string();
    // Cutting 16 bytes leaves whole cipher blocks, so the refusal has to come from the file length
    // and not from a decryption error.
    WriteWholeFile(fileName, Encrypted(m_Plain).substr(0, PhoneDataFileSize - 16));
    std::vector<TImportRow> rows(2);
    const TFileReport report = LoadPhoneData(fileName, rows);
    EXPECT_FALSE(report.Success);
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(LoadPhoneData((m_Folder.Path() / "absent.BPD").string(), rows).Success);
}

} // namespace
