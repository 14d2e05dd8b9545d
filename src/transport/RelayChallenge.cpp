/*
 * Joins the parts with a colon before each hashing, so the order of the seeds matters.
 */
#include "transport/RelayChallenge.h"

#include "BuildSettings.h"
#include "common/MD5.h"

std::string RelayChallengeAnswer(std::string_view _FirstSeed, std::string_view _SecondSeed) {
    const std::string first = HashMD5(std::string(BuildSettings::RelayTag) + ":" + std::string(_FirstSeed));
    return HashMD5(first + ":" + std::string(_SecondSeed));
}
