#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

// What the simulated module is and which request faults it shows. Requests are numbered from 1 in the
// order they arrive, over all channels (the journal's numbering).
struct TModuleSimOptions {
    std::string HardwareDescription = "BRM2L*#5";       // answer of Version:HW_Description?
    std::string Uid = "SIM-0000-0001";                  // answer of ID:UID?
    std::string SimIdentifier = "89360000000000000001"; // status record DID
    std::string FirmwareVersion = "5.0.7";              // status record FWv
    int SeedUsers = 0;                                  // users added to USER besides the REMOTER row
    int SeedEvents = 0;                                 // rows in LOG ...
    int SeedEventDays = 1;                              // ... spread over this many days up to today
    std::chrono::milliseconds LogLineInterval{0};       // a module log line on channel 3 this often; 0: never
    std::set<std::uint64_t> NoAnswerTo;                 // requests that get no answer at all
    std::set<std::uint64_t> ErrorTo;                    // requests answered with the error line
    std::set<std::uint64_t> DropLinkAfter;              // requests after whose answer the link drops (unplug)
    std::optional<std::uint64_t> SilentFrom;            // from this request on, none gets an answer
    // Passwords whose REMOTER row the module refuses to add to APPIDS, as a full or failing table would.
    std::set<std::string> RefusedPasswords;
};

// How the link between the tool and the simulated module misbehaves.
struct TLinkSimOptions {
    std::chrono::milliseconds Latency{0};        // delay of every answer
    bool Garbage = false;                        // garbage bytes and bad-CRC frames between good frames
    bool RandomSplit = false;                    // frames split across input reports at random points
    bool UsbPacing = false;                      // one 65-byte report per millisecond each way
    std::chrono::milliseconds ReplugDelay{1000}; // after an injected unplug, how long the device stays away
    std::uint32_t RandomSeed = 1;                // seed of the fault generators, so a run can be repeated
};
