/*
 * Builds Tovik data files in memory and checks what the reader takes from them. TTovikImage lays
 * out the items, ReadTovikData turns the bytes into a TTovikSettings, and LoadTovikData does the
 * same from a file on disk. The item search of TTovikData is also tested directly, by the offsets
 * it returns. The remaining tests cover refusal: a wrong file size, a wrong layout or a value out
 * of range must fail with a reason and leave the settings unset.
 */
#include "storage/TovikData.h"

#include "support/EnglishTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// A Tovik data file built item by item after a 64-byte block that the reader never looks at.
class TTovikImage {
public:
    // The first item starts at offset 64, the base of the offsets that the search test adds up.
    TTovikImage() : m_Bytes(64, '\xA5') {}

    // Appends a 19-byte header and then the data: 15 bytes of name, the byte 0x5A, the element
    // count in one byte, and the element size in two bytes, high byte first. An element size of
    // 0x102 is written as 01 02. Longer names are cut to 15 characters and shorter ones are filled
    // with spaces.
    TTovikImage& Item(const std::string& _Name, int _Elements, int _ElementSize, const std::string& _Data) {
        std::string name = _Name;
        name.resize(15, ' ');
        m_Bytes += name;
        m_Bytes += '\x5A';
        m_Bytes += static_cast<char>(_Elements);
        m_Bytes += static_cast<char>(_ElementSize >> 8);
        m_Bytes += static_cast<char>(_ElementSize & 0xFF);
        std::string data = _Data;
        // The data is always elements times size long: short data is filled with zeros and long
        // data is cut, so the next header lands where the sizes in this one say.
        data.resize(static_cast<std::size_t>(_Elements * _ElementSize), '\0');
        m_Bytes += data;
        return *this;
    }
    // Adds bytes with no header, for endings that Item cannot produce.
    TTovikImage& Raw(const std::string& _Bytes) {
        m_Bytes += _Bytes;
        return *this;
    }
    // Pads with zeros up to _Size but never cuts a longer image. A test that needs fewer bytes has
    // to take a substr of the result.
    std::string Bytes(std::size_t _Size = TTovikData::FileSize) const {
        std::string bytes = m_Bytes;
        bytes.resize(std::max(_Size, bytes.size()), '\0');
        return bytes;
    }

private:
    std::string m_Bytes;
};

// A length byte and that many characters, in an element of _Size bytes.
std::string Counted(const std::string& _Text, std::size_t _Size, int _Length = -1) {
    // _Length replaces the true length to build an element whose count does not match its text:
    // Counted("06", 17, 3) claims three characters, the third being a zero byte. The resize below
    // also cuts text that does not fit, while the length byte keeps the larger count.
    std::string element(1, static_cast<char>(_Length < 0 ? _Text.size() : _Length));
    element += _Text;
    element.resize(_Size, '\0');
    return element;
}

// A failed read is recorded as a test failure but does not stop the caller, which still gets the
// settings.
TTovikSettings Read(const TTovikImage& _Image) {
    TTovikSettings settings;
    EXPECT_TRUE(ReadTovikData(_Image.Bytes(), settings).Success);
    return settings;
}

// Strings with zero bytes inside are given with their length, since a plain literal would be cut
// at the first zero.
TEST(TovikDataTest, EveryItemBecomesItsSettings) {
    TTovikImage image;
    image.Item("OPEN_MODE", 1, 5, std::string("\x02\x05\x28\x03\x01", 5))
        .Item("MODULE_NUMBER", 1, 17, Counted("+36301112222", 17))
        .Item("OPEN_TIME", 1, 2, "\x07\x13")
        .Item("EVENT_SMS", 4, 81,
              Counted(std::string("Kapu\0 ny\xFFitva  ", 15), 81) + Counted("\xC9rz\xE9kel\xF5", 81) +
                  Counted("", 81) + Counted("one\r\ntwo\x1F", 81))
        .Item("INPUT_POL", 1, 4, std::string("\x00\x01\x00\x01", 4))
        .Item("INPUT_SEN", 1, 4, std::string("\x00\x05\xFF\x01", 4))
        .Item("PHONE_NUMBERS", 4, 17,
              Counted("06201234567", 17) + Counted("12", 17) + Counted("", 17) + Counted("+3611", 17))
        .Item("SMSFW_NUMBER", 1, 17, Counted("0036", 17));
    const TTovikSettings settings = Read(image);

    ASSERT_TRUE(settings.OpenMode);
    EXPECT_EQ(settings.OpenMode->Mode, 2);
    EXPECT_EQ(settings.OpenMode->X, 5);
    // The bytes are plain binary, so 0x28 gives 40.
    EXPECT_EQ(settings.OpenMode->Y, 40);
    EXPECT_EQ(settings.OpenMode->Z, 3);
    EXPECT_TRUE(settings.OpenMode->ContinuousOpen);
    EXPECT_EQ(settings.ModuleNumber, "+36301112222");
    // Hours become two-digit decimal text: 0x07 gives "07" and 0x13 gives "19".
    EXPECT_EQ(settings.OpenTime, (std::array<std::string, 2>{"07", "19"}));
    ASSERT_TRUE(settings.EventSms);
    // The zero byte, 0xFF, the line break and 0x1F are dropped from the texts, and the spaces at
    // the end are trimmed. Letters are read as Latin-1, so 0xF5 gives õ, where Windows-1250 would
    // give ő.
    EXPECT_EQ(*settings.EventSms, (std::array<std::string, 4>{"Kapu nyitva", "Érzékelõ", "", "onetwo"}));
    ASSERT_TRUE(settings.InputPolarity);
    EXPECT_EQ((*settings.InputPolarity)[0], "NO");
    EXPECT_EQ((*settings.InputPolarity)[1], "NC");
    EXPECT_EQ((*settings.InputPolarity)[2], "NO");
    EXPECT_EQ((*settings.InputPolarity)[3], "NC");
    // A sensitivity of 0 is raised to 1; 255 passes unchanged.
    EXPECT_EQ(settings.InputSensitivity, (std::array<int, 4>{1, 5, 255, 1}));
    EXPECT_EQ(settings.PhoneNumbers, (std::array<std::string, 4>{"06201234567", "12", "", "+3611"}));
    EXPECT_EQ(settings.SmsForwardNumber, "0036");
}

TEST(TovikDataTest, MissingItemsLeaveTheirSettingsEmpty) {
    TTovikImage image;
    image.Item("OPEN_TIME", 1, 2, std::string("\x00\x18", 2));
    const TTovikSettings settings = Read(image);
    // 0x18 is 24, the highest hour accepted; the refusal test below uses 25.
    EXPECT_EQ(settings.OpenTime, (std::array<std::string, 2>{"00", "24"}));
    EXPECT_FALSE(settings.OpenMode);
    EXPECT_FALSE(settings.EventSms);
    EXPECT_FALSE(settings.InputPolarity);
    EXPECT_FALSE(settings.InputSensitivity);
    // The module number and the phone numbers are not optional, so a missing item looks the same
    // as an empty one.
    EXPECT_EQ(settings.ModuleNumber, "");
    EXPECT_EQ(settings.PhoneNumbers, (std::array<std::string, 4>{}));
}

// The search returns the offset of an item's data, just past its header, or -1. To reach the next
// header it skips elements times size bytes.
TEST(TovikDataTest, SearchWalksTheHeadersUntilItsEnd) {
    TTovikImage image;
    image.Item("OPEN", 1, 3, "abc").Item("A_VERY_LONG_ITEM_NAME", 2, 0x102, "").Item("OPEN_MODE", 1, 5, "");
    TTovikData data;
    ASSERT_TRUE(data.LoadImage(image.Bytes()));
    EXPECT_EQ(data.EE_Struct_SearchItem("OPEN"), 64 + 19);
    EXPECT_EQ(data.EE_Struct_SearchItem("A_VERY_LONG_ITE"), 64 + 19 + 3 + 19);
    // Only the first 15 characters of a name are stored, so a longer search name still finds the
    // item by those.
    EXPECT_EQ(data.EE_Struct_SearchItem("A_VERY_LONG_ITEM"), 64 + 19 + 3 + 19);
    // The item before this one holds 2 * 0x102 = 0x204 bytes, which needs both bytes of its size
    // field to be read.
    EXPECT_EQ(data.EE_Struct_SearchItem("OPEN_MODE"), 64 + 19 + 3 + 19 + 0x204 + 19);
    // The start of a stored name is no match.
    EXPECT_EQ(data.EE_Struct_SearchItem("OPEN_"), -1);
    EXPECT_EQ(data.EE_Struct_SearchItem("NOWHERE"), -1);
}

// A valid OPEN_MODE follows directly after the stop. An item with zero elements is 19 bytes long,
// so skipping it would reach OPEN_MODE; the -1 shows that the walk ends there.
TEST(TovikDataTest, SearchStopsAtAnEmptyItemOrAnEndByte) {
    for (const std::string& stop :
         {std::string("EMPTY          \x5A\x00\x00\x05", 19), std::string("\xFF"), std::string(1, '\0')}) {
        TTovikImage image;
        image.Raw(stop).Item("OPEN_MODE", 1, 5, "\x01");
        TTovikData data;
        ASSERT_TRUE(data.LoadImage(image.Bytes()));
        EXPECT_EQ(data.EE_Struct_SearchItem("OPEN_MODE"), -1);
    }
}

TEST(TovikDataTest, OnlyAFileOf768BytesIsRead) {
    const TTovikImage image = TTovikImage().Item("OPEN_TIME", 1, 2, "\x08\x10");
    for (const std::size_t size : {0u, 767u, 769u, 2000u}) {
        TTovikSettings settings;
        // The image is 85 bytes long and Bytes does not shorten it, so the substr is what makes
        // the file of size 0.
        const TFileReport report = ReadTovikData(image.Bytes(size).substr(0, size), settings);
        EXPECT_FALSE(report.Success) << size;
        EXPECT_NE(English(report).find("holds 768 bytes; this one has " + std::to_string(size)),
                  std::string::npos)
            << English(report);
        EXPECT_FALSE(settings.OpenTime);
    }

    TTempFolder folder;
    const std::string fileName = (folder.Path() / "old.TVD").string();
    TTovikSettings settings;
    // One byte too many on disk must be refused just as it is in memory.
    WriteWholeFile(fileName, image.Bytes(769));
    EXPECT_FALSE(LoadTovikData(fileName, settings).Success);
    EXPECT_FALSE(settings.OpenTime);
    WriteWholeFile(fileName, image.Bytes());
    EXPECT_TRUE(LoadTovikData(fileName, settings).Success);
    EXPECT_EQ(settings.OpenTime, (std::array<std::string, 2>{"08", "16"}));
    EXPECT_FALSE(LoadTovikData((folder.Path() / "absent.TVD").string(), settings).Success);
}

// A file whose items are not laid out as the import reads them, or hold values outside the ranges it
// reads, is no Tovik data file: it is refused, naming the item, and nothing is taken from it.
TEST(TovikDataTest, ImageOutsideTheLayoutOrTheRangesIsRefused) {
    struct TCase {
        TTovikImage Image;
        std::string Reason;
    };
    // Only the third number varies, so a refusal has to name element 3.
    const auto phones = [](const std::string& _Third) {
        return Counted("0620", 17) + Counted("", 17) + _Third + Counted("1", 17);
    };
    // The filler is 663 bytes long, so the data of the OPEN_MODE after it starts at 64 + 19 + 663
    // + 19 = 765 and only 3 of its 5 bytes fit in 768.
    const std::string filler(768 - 64 - 19 - 19 - 3, 'F');
    // A length byte takes one place in its element, so 81 bytes hold at most 80 characters and 17
    // bytes at most 16. A plus sign is accepted only at the front of a number: "+3611" is read
    // above, "1+2" is refused here. OPEN_TIMES does not count as OPEN_TIME.
    const std::vector<TCase> cases = {
        {TTovikImage().Item("OPEN_MODE", 1, 5, std::string("\x00\x01\x01\x01\x00", 5)), "control mode 0"},
        {TTovikImage().Item("OPEN_MODE", 1, 5, "\x05\x01\x01\x01"), "control mode 5"},
        {TTovikImage().Item("OPEN_MODE", 1, 3, "\x02\x01\x01"), "OPEN_MODE does not hold its 5 bytes"},
        {TTovikImage().Item("OPEN_TIME", 1, 2, "\x06\x19"), "OPEN_TIME, element 2: the hour 25"},
        {TTovikImage().Item("INPUT_POL", 1, 4, std::string("\x00\x01\x00\x02", 4)),
         "INPUT_POL, element 4: the contact type 2"},
        {TTovikImage().Item("EVENT_SMS", 4, 81, Counted("a", 81) + Counted(std::string(81, 'x'), 81)),
         "EVENT_SMS, element 2: the SMS text's length 81"},
        {TTovikImage().Item("PHONE_NUMBERS", 4, 17, phones(Counted(std::string(17, '1'), 17))),
         "PHONE_NUMBERS, element 3: the phone number"},
        {TTovikImage().Item("PHONE_NUMBERS", 4, 17, phones(Counted("12a34", 17))), "element 3: the phone"},
        {TTovikImage().Item("PHONE_NUMBERS", 4, 17, phones(Counted("1+2", 17))), "element 3: the phone"},
        {TTovikImage().Item("SMSFW_NUMBER", 1, 17, Counted("06", 17, 3)), "SMSFW_NUMBER, element 1"},
        {TTovikImage().Item("MODULE_NUMBER", 1, 17, Counted("0036 1", 17)), "MODULE_NUMBER, element 1"},
        {TTovikImage()
             .Item("FILLER", 1, static_cast<int>(filler.size()), filler)
             .Item("OPEN_MODE", 1, 10, "\x01"),
         "OPEN_MODE does not hold its 5 bytes within the file"},
        {TTovikImage().Item("OPEN_TIMES", 1, 2, "\x06\x16"), "none of the items"},
        {TTovikImage(), "none of the items"},
    };
    for (const TCase& c : cases) {
        TTovikSettings settings;
        // The cut matters for the filler case, whose image is 775 bytes long and would otherwise
        // fail on its size.
        const TFileReport report = ReadTovikData(c.Image.Bytes().substr(0, 768), settings);
        EXPECT_FALSE(report.Success) << c.Reason;
        EXPECT_NE(English(report).find("This is no Tovik data file"), std::string::npos) << English(report);
        EXPECT_NE(English(report).find(c.Reason), std::string::npos) << English(report);
        EXPECT_FALSE(settings.OpenMode);
        EXPECT_FALSE(settings.OpenTime);
    }
}

} // namespace
