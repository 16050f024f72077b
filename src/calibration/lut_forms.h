// The table utility forms: LUTMANAGEMENT (PC and uHM) and LUTFILEUTILS (PC and files).
#pragma once

#include <span>

#include "core/app.h"
#include "formats/lut_codecs.h"

namespace uhm {

std::span<const ControlSpec> lutManagementControls();
std::span<const ControlSpec> lutFileControls();
void lutManagementEvent(App& app, int controlId, EventKind event, int value);
void lutFileEvent(App& app, int controlId, EventKind event, int value);

// A CSV file chosen by the user into the PC buffer; the buffer is untouched unless every line
// was sound.
CsvImportResult importLutCsv(App& app);
// The import's result on the calibration form's status line, and the curves drawn again.
void showCsvImportResult(App& app, CsvImportResult result);

// "Deviation Card...": the PC table's card (with the verdict's warnings when the table was
// built from the acquisition in hand) written where the user chooses, as a PDF.
void saveDeviationCard(App& app);

}  // namespace uhm
