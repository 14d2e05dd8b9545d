#pragma once

#include <string>
#include <string_view>

// The answer to the relay server's challenge: the digest of the digest of the build's relay tag and the
// first seed, and the second seed.
std::string RelayChallengeAnswer(std::string_view _FirstSeed, std::string_view _SecondSeed);
