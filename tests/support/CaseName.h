#pragma once

#include <gtest/gtest.h>
#include <string>

// The name generator of a parameterised suite whose cases carry a Name: each test is named after its
// case. (A case type also gives GoogleTest its name to print, with a PrintTo of its own.)
struct TCaseName {
    template <class TCase>
    std::string operator()(const ::testing::TestParamInfo<TCase>& _Info) const {
        return _Info.param.Name;
    }
};
