// How the display looks, kept between runs in the text file Configs/display.cfg beside the
// settings (the settings record is the devices' and keeps its 238 bytes):
//
//   # comment
//   palette = night
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uhm {

// Day: the colours as drawn. Dusk: the same at half brightness. Night: red on black, nothing
// above a quarter of full brightness, for a bridge where the watch keeps its night vision.
enum class DisplayPalette { Day, Dusk, Night };

// "day", "dusk", "night"; nothing for any other text.
std::optional<DisplayPalette> parseDisplayPalette(std::string_view name);
std::string_view displayPaletteName(DisplayPalette palette);
// Day → Dusk → Night → Day: what the key and the control step through.
DisplayPalette nextDisplayPalette(DisplayPalette palette);

struct DisplayPreferences {
  DisplayPalette palette = DisplayPalette::Day;
};

struct DisplayPreferencesFile {
  DisplayPreferences preferences;
  std::vector<std::string> errors;  // "line 3: ..." for each line that could not be used
};
DisplayPreferencesFile parseDisplayPreferences(std::string_view text);

// The file as it is written: what each line means, then the values.
std::string formatDisplayPreferences(const DisplayPreferences& preferences);

}  // namespace uhm
