#pragma once

#include <string>
#include <vector>

// One record of the older product's phone data file: the flag and option bytes, then the phone number,
// the name and the recorder, each ended by a 0 byte (bytes as the file holds them: Windows-1250).
struct TPhoneDataRecord {
    unsigned char Flags = 0;
    unsigned char Options = 0;
    std::string PhoneNumber;
    std::string Name;
    std::string Recorder;
};

// A whole phone data file as the older product wrote it: the records, then empty ones up to 1024, each
// encrypted with AES-128-ECB under the build's phone data key.
std::string PhoneDataFile(const std::vector<TPhoneDataRecord>& _Records);
