/*
 * Screens and finishes an encoder's work: PCM that cannot be coded is turned away with a reason,
 * interleaved samples are split by channel, and finished bytes are paired with a quality figure
 * measured on their own decoded sound. The splitter checks nothing itself, so the channel count
 * and whole frames must hold before it runs.
 */
#include "sound/encode_checks.h"

#include "sound/snr.h"
#include "sound/wady_format.h"

namespace tsumugi {

bool CheckEncodable(const PcmSound& sound, std::string* error) {
  std::string message;
  // Tested first because the remainder taken below would divide by zero for 0 channels.
  if (sound.channels != 1 && sound.channels != 2) {
    message = std::to_string(sound.channels) + " channels (only mono or stereo)";
  } else if (sound.rate < static_cast<int>(kWadyMinRate) ||
             sound.rate > static_cast<int>(kWadyMaxRate)) {
    message = "sample rate " + std::to_string(sound.rate) + " Hz is out of range";
  } else if (sound.samples.empty()) {
    message = "the sound has no samples";
  } else if (sound.samples.size() % sound.channels != 0) {
    message = "the sound ends in half a frame";
  } else if (sound.samples.size() > 0x7FFFFFF0u) {
    // The limit counts samples: 0x7FFFFFF0 of them fill 0xFFFFFFE0 bytes as 16-bit PCM, just
    // inside 32 bits.
    message = "the sound is too long";
  } else {
    return true;
  }
  if (error != nullptr) *error = message;
  return false;
}

std::vector<std::int16_t> ChannelSamples(const PcmSound& sound, int channel) {
  std::vector<std::int16_t> out(sound.frames());
  // In stereo, frame 3 of channel 1 comes from index 3 * 2 + 1 = 7.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = sound.samples[i * sound.channels + channel];
  return out;
}

std::optional<EncodedSound> WithMeasuredQuality(std::vector<std::uint8_t> bytes,
                                                const PcmSound& source,
                                                const std::optional<PcmSound>& decoded,
                                                std::string* error) {
  if (!decoded) {
    if (error != nullptr) *error = "the encoded sound does not decode";
    return std::nullopt;
  }
  EncodedSound out;
  out.snr_db = SignalToNoiseDb(source.samples, decoded->samples);
  out.bytes = std::move(bytes);
  return out;
}

}  // namespace tsumugi
