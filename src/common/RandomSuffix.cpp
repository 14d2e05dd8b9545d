#include "common/RandomSuffix.h"

#include <random>

std::string RandomSuffix() {
    static constexpr char Digits[] = "0123456789abcdef";
    std::random_device source;
    std::string suffix;
    for (unsigned value = source(), i = 0; i < 8; ++i, value >>= 4) {
        suffix += Digits[value & 0xF];
    }
    return suffix;
}
