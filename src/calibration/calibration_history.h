// What the heading calibration and the correction tables leave in the service history: each
// table built with its acquisition and verdict, each swing that verified one, and each table
// read, sent, saved or loaded.
#pragma once

#include <string>
#include <string_view>

#include "calibration/lut_quality.h"
#include "calibration/verification_swing.h"
#include "core/app.h"

namespace uhm {

// A table as the history keeps it: {"valid", "description", "tenths": [360 entries]}.
std::string tableJson(const LutTable& table);

// After Build: the acquisition's summary, the table, its deviation coefficients and verdict.
void recordCalibration(App& app, const LutVerdict& verdict);
// After a full verification swing.
void recordVerification(App& app, const VerificationFigures& figures);

// A table that came from the uHM ("RAM", "flash"), or went to its RAM.
void recordTableRead(App& app, std::string_view memory, const LutTable& table);
void recordTableSent(App& app, const LutTable& table);
// A table file written or read: `kind` "tableSaved", "tableExported", "tableLoaded",
// "tableImported".
void recordTableFile(App& app, std::string_view kind, const std::string& path,
                     const LutTable& table);

}  // namespace uhm
