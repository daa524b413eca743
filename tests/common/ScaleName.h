#pragma once
// Names the cases of a suite run at several desktop scales ("AtScale2").

#include <gtest/gtest.h>

#include <string>

#include "SupportDefs.h"

inline std::string ScaleName(const ::testing::TestParamInfo<int32>& scale)
{
    return "AtScale" + std::to_string(scale.param);
}
