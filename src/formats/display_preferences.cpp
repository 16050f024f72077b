/*
 * Turns the display palette into words and back for a preferences text kept between runs. Parsing
 * walks the text through forEachKeyValue, starts from the default palette and changes it on each
 * palette line it understands, gathering a numbered error for any other line. Writing uses the
 * same three words, so formatted text parses back to the same palette.
 */
#include "formats/display_preferences.h"

#include "formats/key_value_lines.h"

namespace uhm {

std::optional<DisplayPalette> parseDisplayPalette(std::string_view name) {
  if (name == "day") return DisplayPalette::Day;
  if (name == "dusk") return DisplayPalette::Dusk;
  if (name == "night") return DisplayPalette::Night;
  return std::nullopt;
}

std::string_view displayPaletteName(DisplayPalette palette) {
  switch (palette) {
    case DisplayPalette::Dusk:
      return "dusk";
    case DisplayPalette::Night:
      return "night";
    // Day leaves the switch to share the final return, so a value outside the enumeration also
    // reads as "day".
    case DisplayPalette::Day:
      break;
  }
  return "day";
}

DisplayPalette nextDisplayPalette(DisplayPalette palette) {
  switch (palette) {
    case DisplayPalette::Day:
      return DisplayPalette::Dusk;
    case DisplayPalette::Dusk:
      return DisplayPalette::Night;
    case DisplayPalette::Night:
      break;
  }
  return DisplayPalette::Day;
}

DisplayPreferencesFile parseDisplayPreferences(std::string_view text) {
  DisplayPreferencesFile file;
  forEachKeyValue(text, [&](std::string_view key, std::string_view value, int number) {
    const std::string where = "line " + std::to_string(number) + ": ";
    if (key != "palette") {
      file.errors.push_back(where + "only palette = day, dusk or night is understood");
      return;
    }
    const std::optional<DisplayPalette> palette = parseDisplayPalette(value);
    if (!palette) {
      file.errors.push_back(where + "palette needs day, dusk or night");
      return;
    }
    // The last valid palette line wins; a refused line after it leaves it standing.
    file.preferences.palette = *palette;
  });
  return file;
}

std::string formatDisplayPreferences(const DisplayPreferences& preferences) {
  return "# How uhmnav's display looks, kept by uhmnav.\n"
         "#\n"
         "# palette: day (as drawn), dusk (half brightness) or night (red on black, for a dark\n"
         "# bridge). F9 in any window or the palette button steps through them.\n"
         "palette = " +
         std::string(displayPaletteName(preferences.palette)) + "\n";
}

}  // namespace uhm
