/*
 * Builds the texts and curves of a deviation card from a correction table, and tells from a locale
 * name which paper suits it. The table is fitted once, and that one model gives both the
 * coefficient line and the fitted curve.
 */
#include "deviation/deviation_card.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace uhm {

bool localeUsesLetterPaper(const std::string& localeName) {
  const std::size_t underscore = localeName.find('_');
  if (underscore == std::string::npos) return false;
  // The two characters after the first underscore: "en_CA.UTF-8" gives "CA". A name ending in the
  // underscore gives an empty text, which matches no territory.
  const std::string territory = localeName.substr(underscore + 1, 2);
  // The territories whose paper is US Letter, as the Unicode locale data lists them.
  static constexpr std::array<const char*, 14> kLetter = {"BZ", "CA", "CL", "CO", "CR", "GT", "MX",
                                                          "NI", "PA", "PH", "PR", "SV", "US", "VE"};
  return std::any_of(kLetter.begin(), kLetter.end(),
                     [&](const char* code) { return territory == code; });
}

DeviationCard deviationCard(const LutTable& table, std::int32_t uhmSerialNumber,
                            const LocalDateTime& when, const std::vector<std::string>& warnings) {
  DeviationCard card;
  card.serial = uhmSerialNumber == -1 ? std::string("uHM serial number unknown")
                                      : "uHM serial number " + std::to_string(uhmSerialNumber);
  card.when = formatLogDate(when.date) + " " + formatTime(when.time);
  card.description = lutDescriptionText(table);
  const DeviationModel model = fitDeviation(table);
  card.coefficients = deviationText(model);
  for (int heading = 0; heading < kLutEntries; ++heading) {
    const auto k = static_cast<std::size_t>(heading);
    // Entries are tenths of a degree: 15 becomes 1.5.
    card.table[k] = table.entries[k] / 10.0;
    card.fitted[k] = deviationAt(model, heading);
  }
  for (int heading = 0; heading < kLutEntries; heading += kDeviationCardStep) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", heading);
    // Rows show the table's own value, not the fitted one: an entry of 15 at heading 30 gives
    // "030" and "1.5 E".
    card.rows.emplace_back(text, deviationCardValue(card.table[static_cast<std::size_t>(heading)]));
  }
  for (const std::string& warning : warnings)
    card.warnings.push_back("WARNING: " + warning);
  return card;
}

}  // namespace uhm
