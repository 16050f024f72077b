// What a deviation card says of a correction table: the page the adjuster signs, as texts and
// curves, ready for any renderer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "deviation/deviation_model.h"
#include "protocol/lut_table.h"
#include "text/date_time.h"

namespace uhm {

inline constexpr int kDeviationCardStep = 15;  // degrees of compass heading between rows

struct DeviationCard {
  std::string serial;        // "uHM serial number 1177", or "uHM serial number unknown"
  std::string when;          // "16-Dec-26 14:05:09"
  std::string description;   // the table's own, trimmed
  std::string coefficients;  // the verdict line of the fit
  // Every 15 deg of compass heading: "000", "1.5 E".
  std::vector<std::pair<std::string, std::string>> rows;
  std::array<double, kLutEntries> table{};   // the table's deviation at each whole degree
  std::array<double, kLutEntries> fitted{};  // the fitted curve there
  // The verdict's, when the table was just built: "WARNING: " and the warning.
  std::vector<std::string> warnings;
};

// Whether a locale's paper is Letter rather than A4: the territory of a locale name
// ("en_CA.UTF-8", "es_MX", "fil_PH@euro") among the countries that use Letter (the US, Canada,
// Mexico, the Philippines, and Central and South American neighbours); A4 for every other and
// for a name without a territory ("C", "POSIX").
bool localeUsesLetterPaper(const std::string& localeName);

// uhmSerialNumber -1: not known. Each warning is written "WARNING: " and the warning.
DeviationCard deviationCard(const LutTable& table, std::int32_t uhmSerialNumber,
                            const LocalDateTime& when,
                            const std::vector<std::string>& warnings = {});

}  // namespace uhm
