/*
 * Turns option text and WAV files into the values a sound conversion needs, and words the result
 * for the report. The parsers accept a value only when the whole text is used up. Reading goes
 * from the file's bytes to a PcmSound, with a message set at the step that fails.
 */
#include "sound_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/files.h"
#include "sound/wav_io.h"

namespace tsumugi::tool {

bool ParseVorbisQuality(const std::string& text, float& quality) {
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Written as a negated range test so that "nan", which from_chars accepts, is refused as well.
  if (ec != std::errc() || end != text.data() + text.size() || !(value >= -1 && value <= 10)) {
    return false;
  }
  // The option's scale is ten times the encoder's: 4 becomes 0.4 and -1 becomes -0.1.
  quality = value / 10;
  return true;
}

bool ParseFrame(const std::string& text, std::size_t& frame) {
  // `frame` is written before the end is checked: "12x" leaves 12 in it and returns false, so use
  // it only on success.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), frame);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ReadWavFile(const std::filesystem::path& path, PcmSound& sound,
                 std::optional<std::size_t>& loop_start, std::string& error) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) {
    error = "cannot be read";
    return false;
  }
  std::optional<PcmSound> wav = ReadWav(*bytes, &error, &loop_start);
  if (!wav) return false;
  // Assigned only after a successful read, so a failure leaves the caller's sound as it was.
  sound = std::move(*wav);
  return true;
}

std::string DescribeEncoded(SoundKind kind, const PcmSound& source, const EncodedSound& encoded) {
  // Indexed by the number of the SoundKind, so the order must match that enum.
  static constexpr const char* kNames[] = {"effect", "music", "voice"};
  char line[160];
  const double seconds = static_cast<double>(source.frames()) / source.rate;
  // An infinite ratio means there was no noise at all, which reads better as a word than as "inf
  // dB".
  if (std::isinf(encoded.snr_db) && encoded.snr_db > 0) {
    std::snprintf(line, sizeof line, "%s: %.2f s, %zu bytes, lossless", kNames[int(kind)], seconds,
                  encoded.bytes.size());
  } else {
    std::snprintf(line, sizeof line, "%s: %.2f s, %zu bytes, SNR %.1f dB", kNames[int(kind)],
                  seconds, encoded.bytes.size(), encoded.snr_db);
  }
  return line;
}

}  // namespace tsumugi::tool
