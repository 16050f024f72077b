// The pictures held for the whole run: lamps, units, alarm faces, heading-source buttons,
// digit glyphs, the uBX terminal pictures and the uMK calibration panels. Loaded once in one
// pass while the main window is created, freed at shutdown; the readouts, lamps and buttons,
// which change many times a second, never go back to the library.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/nav_codes.h"
#include "platform/kit.h"

namespace uhm {

struct App;

enum class LampSurround { Dark = 0, Light = 1 };  // main panel / light form backgrounds

inline constexpr int kGlyphColours = 8;  // colour index 0-7; 0 is never asked for

using GlyphSlots = std::array<PictureHandle, kGlyphColours>;

struct PictureSet {
  std::array<PictureHandle, 8> lamps{};             // RED GRN YEL GRY, then the XP set
  std::array<PictureHandle, 2> heaveUnits{};        // HEAVEFTS, HEAVEMS
  std::array<PictureHandle, 2> temperatureUnits{};  // TEMPC, TEMPF
  std::array<PictureHandle, 2> heaveScales{};       // HEAVESCALEM, HEAVESCALEFT
  std::array<PictureHandle, 2> systemAlarm{};       // GRYSYSAL, REDSYSAL
  std::array<PictureHandle, 18> headingSources{};   // 1N 1Y 1AN 1AY ... 4AY 5N 5Y
  std::array<std::array<PictureHandle, 10>, kGlyphColours> bigDigits{};
  std::array<std::array<PictureHandle, 10>, kGlyphColours> smallDigits{};
  GlyphSlots bigBlank{}, bigMinus{}, bigPlus{}, bigPoint{};
  GlyphSlots smallBlank{}, smallMinus{}, smallPlus{}, smallPoint{}, smallColon{};
  std::array<PictureHandle, 7> ubxModes{};  // UBXPMODE0-6
  std::array<PictureHandle, 3> umkCal{};    // UMKCAL01, UMKCALLUTBLNK, UMKCALPROGBLNK

  PictureHandle lamp(LampColour colour, LampSurround surround = LampSurround::Dark) const {
    return lamps[static_cast<std::size_t>(static_cast<int>(surround) * 4 +
                                          static_cast<int>(colour))];
  }
};

// The library names of the held pictures, in loading order (each with its leading "%").
std::vector<std::string> pictureSetNames();

void loadPictureSet(App& app);
void freePictureSet(App& app);

}  // namespace uhm
