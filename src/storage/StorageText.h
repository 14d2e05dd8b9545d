#pragma once

#include "common/TextMessage.h"

#include <string>
#include <string_view>
#include <vector>

// Every message the file readers and writers give, each a text container key, so that each front end
// renders a report in its own language.
enum TStorageText {
    // Files
    stFileMissing,
    stFileCannotOpen,
    stFileCannotRead,
    stFileTooLarge,
    stFileCannotCreateIn,
    stFileCannotWrite,
    stFileCannotMakePrivate,
    stFileCannotReplace,
    stFileBadEncoding,
    stFileWindows1250,
    stFileWorkbookCreate,
    stFileWorkbookWrite,
    stFileNotRegular,
    stFileKindFolder,
    stFileKindPipe,
    stFileKindSocket,
    stFileKindDevice,
    stFileKindOther,
    // Lines of text files
    stLineNotUtf8,
    stLineNoEquals,
    stLineNoHour,
    stLineNoSetting,
    stLineFewFields,
    stLineNoName,
    stLineFlag,
    stLineUsersFull,
    stLineCsvUnclosed,
    stLineCsvAfterQuote,
    stLineCsvFields,
    stLineCsvMark,
    stLineCsvGate,
    stLineCsvFull,
    stLineCsvExtra,
    // The settings file
    stSettingsLineBreaks,
    stSettingsLineBreaksAndPeriod,
    stSettingsAccessPeriod,
    // Phone data files
    stPhoneDataSize,
    stPhoneDataDecrypt,
    stPhoneDataRecord,
    stPhoneDataFlags,
    stPhoneDataFit,
    stPhoneDataPhone,
    // Tovik data files
    stTovikSize,
    stTovikNotTovik,
    stTovikItemSize,
    stTovikElement,
    stTovikMode,
    stTovikHour,
    stTovikSmsLength,
    stTovikContact,
    stTovikPhone,
    stTovikNoItems,
    stTovikSmsRefused,
    StorageTextCount
};

std::string_view StorageTextKey(TStorageText _Text);
TTextMessage StorageMessage(TStorageText _Text, std::vector<std::string> _Args = {},
                            std::vector<TTextMessage> _Parts = {});
