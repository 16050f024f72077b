// Registered form names. The kit and the registry compare them without regard to case.
#pragma once

#include <string_view>

#include "core/nav_codes.h"

namespace uhm {

// Holds the one spelling of each form's registered name, which callers pass to the kit to say
// which form they mean, and maps a DataForm value to the matching name.
inline constexpr std::string_view kMainForm = "UHMNAVMAIN";
inline constexpr std::string_view kSetupForm = "NAVSETUP";
inline constexpr std::string_view kUhmDataForm = "UHMDATA";
inline constexpr std::string_view kUrtDataForm = "URTDATA";
inline constexpr std::string_view kUmkDataForm = "UMKDATA";
inline constexpr std::string_view kUbxDataForm = "UBXDATA";
inline constexpr std::string_view kUbxModesForm = "UBXMODES";
inline constexpr std::string_view kBiasForm = "SETBIAS";
// The registered texts do not follow the constants' names closely, so code should use the constant
// rather than retype the text.
inline constexpr std::string_view kOffsetsForm = "URT_OFFSETS";
inline constexpr std::string_view kSlavingRateForm = "SETSLAVERATE";
inline constexpr std::string_view kLatitudeForm = "SETLATITUDE";
inline constexpr std::string_view kEepromForm = "EEDUMP";
inline constexpr std::string_view kMeasureBiasForm = "MEASUREBIAS";
inline constexpr std::string_view kBiasDataForm = "BIASDATA";
inline constexpr std::string_view kFactoryForm = "SECRETSETUP";
inline constexpr std::string_view kMagCalForm = "UMKCAL";
// The verification swing writes its progress and result to this form's status label, not to the
// UMKCAL form above.
inline constexpr std::string_view kHeadingCalForm = "UHMCAL";
inline constexpr std::string_view kLutManagementForm = "LUTMANAGEMENT";
inline constexpr std::string_view kLutFileForm = "LUTFILEUTILS";
inline constexpr std::string_view kPortsForm = "SERIALPORTS";
inline constexpr std::string_view kTrendsForm = "TRENDS";
inline constexpr std::string_view kServiceHistoryForm = "SERVICEHISTORY";

// The registered name of a sensor data form; empty for none.
constexpr std::string_view dataFormName(DataForm form) {
  // There is no default case, so a compiler can warn when a new DataForm value is not handled.
  // UBXDATA has no case here.
  switch (form) {
    case DataForm::Uhm:
      return kUhmDataForm;
    case DataForm::Urt:
      return kUrtDataForm;
    case DataForm::Umk:
      return kUmkDataForm;
    case DataForm::None:
      break;
  }
  // The empty view has a null data pointer, so callers should test empty() before using it as
  // text.
  return {};
}

// Case-insensitive comparison of ASCII names.
bool sameName(std::string_view a, std::string_view b);

}  // namespace uhm
