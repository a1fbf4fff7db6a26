#pragma once
// How far a coded sound is from its source, for encoders to report.

#include <cstdint>
#include <span>

namespace tsumugi {

// 10 log10(signal energy / error energy) in decibels. Decoded samples missing at the end count
// as silence. +infinity when the two are identical, -infinity for a silent source with errors.
double SignalToNoiseDb(std::span<const std::int16_t> source, std::span<const std::int16_t> decoded);

}  // namespace tsumugi
