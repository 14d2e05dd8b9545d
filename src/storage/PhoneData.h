#pragma once

#include "storage/FileReport.h"
#include "storage/ImportRow.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The phone data file of the older product: 1024 records of 64 bytes, each AES-128 encrypted in ECB
// mode with the build's phone data key.
inline constexpr std::size_t PhoneDataRecords = 1024;
inline constexpr std::size_t PhoneDataRecordSize = 64;
inline constexpr std::size_t PhoneDataFileSize = PhoneDataRecords * PhoneDataRecordSize;

using TMemBlock = std::array<std::uint8_t, PhoneDataRecordSize>;

// One decrypted record as a row: byte 0 is 255 for an empty record, else bit 0 is master; byte 1 bit 0
// is all-time and (byte div 2) - 1 the gate: 0 "A" (also below that), 1 "B", 2 "A+B"; then the phone number,
// the name and the recorder, each ended by a 0 byte or the record's end, in Windows-1250 (the older program
// wrote the system's ANSI code page). A recorder that begins with OlderProgramRecorder is
// OlderProgramRecorder. A gate above 2 reads as "A", with a warning.
TImportRow MemBlock_To_PhoneNumbers(const TMemBlock& _Record);

// The recorder that the older program wrote for the users it entered itself.
inline constexpr std::string_view OlderProgramRecorder = "<Remoter>";

// Decrypts the first 1024 records of the bytes into 1024 rows. Fails, leaving _Rows empty, when there
// are fewer than 65,536 bytes or a record that is not empty does not decode to phone data: its flag
// byte 0 or 1, its option byte 0 to 7, the phone number and the name each ended by a 0 byte inside the
// record, the phone number digits with an optional leading "+". Such a file was written with another
// key, or is no phone data file.
TFileReport ReadPhoneData(std::string_view _Bytes, std::vector<TImportRow>& _Rows);
TFileReport LoadPhoneData(const std::string& _FileName, std::vector<TImportRow>& _Rows);
