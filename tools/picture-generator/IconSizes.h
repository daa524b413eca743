#pragma once
// The icon sizes the Linux desktop asks for (hicolor theme sizes).

#include <array>

inline constexpr std::array<int, 6> kIconSizes{16, 32, 48, 64, 128, 256};
