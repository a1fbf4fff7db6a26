/*
 * Sums signal and error energy in one pass over the source, then turns their ratio into decibels.
 */
#include "sound/snr.h"

#include <cmath>
#include <limits>

namespace tsumugi {

double SignalToNoiseDb(std::span<const std::int16_t> source,
                       std::span<const std::int16_t> decoded) {
  double signal = 0;
  double noise = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const double x = source[i];
    const double e = x - (i < decoded.size() ? decoded[i] : 0);
    signal += x * x;
    noise += e * e;
  }
  // Tested before the signal, so an empty source, or a silent one decoded exactly, gives
  // +infinity.
  if (noise == 0) return std::numeric_limits<double>::infinity();
  if (signal == 0) return -std::numeric_limits<double>::infinity();
  return 10 * std::log10(signal / noise);
}

}  // namespace tsumugi
