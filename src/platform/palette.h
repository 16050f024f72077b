// The kit's colour numbers. 0-15 are the classic sixteen; the numbers above name the few
// extra shades the panel's texts use.
#pragma once

#include <array>
#include <cstdint>

namespace uhm {

inline constexpr std::array<std::uint32_t, 32> kPalette = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,  // 0-7
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,  // 8-15
    0xB8F0B8, 0x303030, 0x404850, 0x1E2A38, 0xFFC040, 0x80C0FF, 0xE0E0E0, 0xA0A0A0,  // 16-23
    0xD8D8D8, 0x606060, 0x90EE90, 0xFFD080, 0xC0FFC0, 0xFFB0B0, 0xB0B0FF, 0xF0F0F0,  // 24-31
};

// RGB of a colour number; numbers outside the palette are black.
constexpr std::uint32_t paletteRgb(int colour) {
  return colour >= 0 && colour < static_cast<int>(kPalette.size())
             ? kPalette[static_cast<std::size_t>(colour)]
             : 0x000000;
}

}  // namespace uhm
