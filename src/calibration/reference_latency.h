// How late the reference's sentences are, read from an acquisition that turned both ways. A
// reference late by L files each uHM heading under a degree the vessel passed L earlier: in a
// clockwise turn the uHM looks high by rate × L, in an anticlockwise one low, while the
// compass's own error is the same both ways. Per degree the difference of the two directions
// over the difference of their rates is L.
#pragma once

#include <optional>
#include <string>

#include "protocol/lut_table.h"

namespace uhm {

// Degrees that must hold samples of both directions before the latency is told: a quarter of
// the circle.
inline constexpr int kLeastBinsTurnedBothWays = 90;

// The latency left in the acquisition's samples, in milliseconds (negative: the uHM's frames
// are the later); nothing without turns both ways over enough degrees.
std::optional<double> residualReferenceLatencyMs(const CalibrationAcquisition& acquisition);

// For the verdict: "; the reference appears 38 ms late", with advice when that is not the
// latency set; empty when the acquisition cannot tell.
std::string referenceLatencyText(const CalibrationAcquisition& acquisition, int latencySetMs);

}  // namespace uhm
