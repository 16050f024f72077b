/*
 * Ties each picture slot to its resource name in a single walk, forEachSlot, and runs that walk
 * with three visitors: one lists the names, one loads the pictures and one frees them. A slot
 * added to the walk is therefore covered by all three. The names passed on carry a leading "%".
 */
#include "core/picture_set.h"

#include "core/app.h"

namespace uhm {
namespace {

// Each letter here needs its own case in colourIndex, or its pictures would land in row 0. The big
// glyphs have no B or P, so their rows 1 and 4 are not visited.
constexpr std::string_view kBigColours = "GORWY";
constexpr std::string_view kSmallColours = "BGOPRWY";

// Colour index of a glyph colour letter.
std::size_t colourIndex(char letter) {
  switch (letter) {
    case 'B':
      return 1;
    case 'G':
      return 2;
    case 'O':
      return 3;
    case 'P':
      return 4;
    case 'R':
      return 5;
    case 'W':
      return 6;
    case 'Y':
      return 7;
    default:
      return 0;
  }
}

// Visits every slot of the set with its picture name, in the loading order.
template <typename Visit>
void forEachSlot(PictureSet& set, Visit&& visit) {
  // The order follows LampColour's numbers, with the XP pictures four places on: yellow is 2, so
  // "YELLEDXP" is slot 6.
  const char* lamps[] = {"REDLED",   "GRNLED",   "YELLED",   "GRYLED",
                         "REDLEDXP", "GRNLEDXP", "YELLEDXP", "GRYLEDXP"};
  for (std::size_t i = 0; i < 8; ++i)
    visit(set.lamps[i], std::string(lamps[i]));
  visit(set.heaveUnits[0], std::string("HEAVEFTS"));
  visit(set.heaveUnits[1], std::string("HEAVEMS"));
  visit(set.temperatureUnits[0], std::string("TEMPC"));
  visit(set.temperatureUnits[1], std::string("TEMPF"));
  visit(set.heaveScales[0], std::string("HEAVESCALEM"));
  visit(set.heaveScales[1], std::string("HEAVESCALEFT"));
  visit(set.systemAlarm[0], std::string("GRYSYSAL"));
  visit(set.systemAlarm[1], std::string("REDSYSAL"));
  std::size_t source = 0;
  // Four numbers with four suffixes fill slots 0 to 15, so "HSRC3AN" is slot 10; the two HSRC5
  // pictures follow at 16 and 17.
  for (int k = 1; k <= 4; ++k) {
    for (const char* suffix : {"N", "Y", "AN", "AY"}) {
      visit(set.headingSources[source++], "HSRC" + std::to_string(k) + suffix);
    }
  }
  visit(set.headingSources[source++], std::string("HSRC5N"));
  visit(set.headingSources[source++], std::string("HSRC5Y"));

  for (std::size_t digit = 0; digit < 10; ++digit) {
    const char glyph = static_cast<char>('0' + digit);
    for (const char c : kBigColours) {
      // Braces build the name from single characters: "DBG7" goes to bigDigits[2][7].
      visit(set.bigDigits[colourIndex(c)][digit], std::string{'D', 'B', c, glyph});
    }
    for (const char c : kSmallColours) {
      visit(set.smallDigits[colourIndex(c)][digit], std::string{'D', 'S', c, glyph});
    }
  }
  for (const char c : kBigColours) {
    const std::size_t i = colourIndex(c);
    // The last letter picks the glyph, so "DBRM" goes to bigMinus[5].
    visit(set.bigBlank[i], std::string{'D', 'B', c, 'X'});
    visit(set.bigMinus[i], std::string{'D', 'B', c, 'M'});
    visit(set.bigPlus[i], std::string{'D', 'B', c, 'P'});
    visit(set.bigPoint[i], std::string{'D', 'B', c, 'D'});
  }
  for (const char c : kSmallColours) {
    const std::size_t i = colourIndex(c);
    visit(set.smallBlank[i], std::string{'D', 'S', c, 'X'});
    visit(set.smallMinus[i], std::string{'D', 'S', c, 'M'});
    visit(set.smallPlus[i], std::string{'D', 'S', c, 'P'});
    visit(set.smallPoint[i], std::string{'D', 'S', c, 'D'});
    visit(set.smallColon[i], std::string{'D', 'S', c, 'C'});
  }
  for (std::size_t mode = 0; mode < 7; ++mode) {
    visit(set.ubxModes[mode], "UBXPMODE" + std::to_string(mode));
  }
  visit(set.umkCal[0], std::string("UMKCAL01"));
  visit(set.umkCal[1], std::string("UMKCALLUTBLNK"));
  visit(set.umkCal[2], std::string("UMKCALPROGBLNK"));
}

}  // namespace

std::vector<std::string> pictureSetNames() {
  std::vector<std::string> names;
  // The walk needs a set to visit, but this one's handles are ignored and nothing is loaded.
  PictureSet scratch;
  forEachSlot(scratch,
              [&](PictureHandle&, const std::string& name) { names.push_back("%" + name); });
  return names;
}

void loadPictureSet(App& app) {
  // Loading writes over the handle in a slot without freeing it, so a loaded set is freed before
  // it is loaded again.
  forEachSlot(app.pictures, [&](PictureHandle& slot, const std::string& name) {
    slot = app.kit.loadPicture("%" + name);
  });
}

void freePictureSet(App& app) {
  forEachSlot(app.pictures, [&](PictureHandle& slot, const std::string&) {
    // Empty slots are skipped and freed ones emptied, so a second call frees nothing twice.
    if (slot != kNoPicture) app.kit.freePicture(slot);
    slot = kNoPicture;
  });
}

}  // namespace uhm
