/*
 * Turns a storage message number into its text container key and builds the message that the file
 * readers and writers give back. The lookup is purely positional: the enumerator's value indexes
 * the key table, so both lists must keep the same order. Arguments and nested messages travel
 * beside the key and are not put into any text here.
 */
#include "storage/StorageText.h"

#include <algorithm>
#include <array>

namespace {

// An enumerator added or moved in TStorageText needs the same change here: two swapped keys still
// compile and give the wrong text.
constexpr std::array<std::string_view, StorageTextCount> Keys = {
    "TXT_FILE_MISSING",
    "TXT_FILE_CANNOT_OPEN",
    "TXT_FILE_CANNOT_READ",
    "TXT_FILE_TOO_LARGE",
    "TXT_FILE_CANNOT_CREATE_IN",
    "TXT_FILE_CANNOT_WRITE",
    "TXT_FILE_CANNOT_MAKE_PRIVATE",
    "TXT_FILE_CANNOT_REPLACE",
    "TXT_FILE_BAD_ENCODING",
    "TXT_FILE_WINDOWS1250",
    "TXT_FILE_WORKBOOK_CREATE",
    "TXT_FILE_WORKBOOK_WRITE",
    "TXT_FILE_NOT_REGULAR",
    "TXT_FILE_KIND_FOLDER",
    "TXT_FILE_KIND_PIPE",
    "TXT_FILE_KIND_SOCKET",
    "TXT_FILE_KIND_DEVICE",
    "TXT_FILE_KIND_OTHER",
    "TXT_LINE_NOT_UTF8",
    "TXT_LINE_NO_EQUALS",
    "TXT_LINE_NO_HOUR",
    "TXT_LINE_NO_SETTING",
    "TXT_LINE_FEW_FIELDS",
    "TXT_LINE_NO_NAME",
    "TXT_LINE_FLAG",
    "TXT_LINE_USERS_FULL",
    "TXT_LINE_CSV_UNCLOSED",
    "TXT_LINE_CSV_AFTER_QUOTE",
    "TXT_LINE_CSV_FIELDS",
    "TXT_LINE_CSV_MARK",
    "TXT_LINE_CSV_GATE",
    "TXT_LINE_CSV_FULL",
    "TXT_LINE_CSV_EXTRA",
    "TXT_SETTINGS_LINE_BREAKS",
    "TXT_SETTINGS_LINE_BREAKS_PERIOD",
    "TXT_SETTINGS_ACCESS_PERIOD",
    "TXT_BPD_SIZE",
    "TXT_BPD_DECRYPT",
    "TXT_BPD_RECORD",
    "TXT_BPD_FLAGS",
    "TXT_BPD_FIT",
    "TXT_BPD_PHONE",
    "TXT_TOVIK_SIZE",
    "TXT_TOVIK_NOT_TOVIK",
    "TXT_TOVIK_ITEM_SIZE",
    "TXT_TOVIK_ELEMENT",
    "TXT_TOVIK_MODE",
    "TXT_TOVIK_HOUR",
    "TXT_TOVIK_SMS_LENGTH",
    "TXT_TOVIK_CONTACT",
    "TXT_TOVIK_PHONE",
    "TXT_TOVIK_NO_ITEMS",
    "TXT_TOVIK_SMS_REFUSED",
};
// Too few keys would leave empty entries at the end of the array, which this catches; too many do
// not compile anyway.
static_assert(std::ranges::none_of(Keys, [](std::string_view _Key) { return _Key.empty(); }),
              "every storage text has its key");

} // namespace

std::string_view StorageTextKey(TStorageText _Text) {
    return Keys.at(static_cast<std::size_t>(_Text));
}

TTextMessage StorageMessage(TStorageText _Text, std::vector<std::string> _Args,
                            std::vector<TTextMessage> _Parts) {
    return {std::string(StorageTextKey(_Text)), std::move(_Args), std::move(_Parts)};
}
