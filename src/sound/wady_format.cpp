/*
 * Holds the layout of the WADY header and the tables that turn codes into sample changes. Reading
 * and writing go through one list of field offsets: a reader or writer made over the bytes walks
 * the same header structure, so the two directions cannot drift apart. Parsing checks size and
 * magic before any field is touched, then rejects headers whose two channel counts disagree. The
 * tables are shared by decoders and encoders, so changing an entry changes how existing files
 * sound.
 */
#include "sound/wady_format.h"

#include <cstring>

#include "core/field_io.h"

namespace tsumugi {
namespace {

// Entries 32 to 63 mirror 0 to 31 with the sign turned, so index 5 adds 24 and index 37 subtracts
// 24. Index 32 is a second zero.
constexpr std::array<std::int16_t, 64> MakeBlockDeltas() {
  constexpr std::int16_t kPositive[32] = {
      0,   4,   8,   12,  19,  24,  30,   38,   47,   59,   74,   92,   115,  144,  180,  225,
      281, 352, 440, 550, 687, 859, 1073, 1342, 1678, 2097, 2621, 3277, 4096, 5120, 6400, 8000};
  std::array<std::int16_t, 64> table{};
  for (int i = 0; i < 32; ++i) {
    table[i] = kPositive[i];
    table[i + 32] = static_cast<std::int16_t>(-kPositive[i]);
  }
  return table;
}

// Bit 6 of the index is the sign: 3 gives 6 and 67 gives -6.
constexpr std::array<std::int16_t, 128> MakeStreamSteps() {
  constexpr std::int16_t kPositive[64] = {
      0,   2,   4,   6,   8,   10,  12,  15,  18,  21,  24,  28,  32,  36,  40,  44,
      49,  54,  59,  64,  70,  76,  82,  88,  95,  102, 109, 116, 124, 132, 140, 148,
      160, 170, 180, 190, 200, 210, 220, 230, 240, 255, 270, 285, 300, 320, 340, 360,
      380, 400, 425, 450, 475, 500, 525, 550, 580, 610, 650, 700, 750, 800, 900, 1000};
  std::array<std::int16_t, 128> table{};
  for (int i = 0; i < 64; ++i) table[i] = kPositive[i];
  table[64] = 0;
  for (int i = 1; i < 64; ++i) table[64 + i] = static_cast<std::int16_t>(-kPositive[i]);
  return table;
}

// Everything after the magic, for both directions.
void SyncHeaderFields(FieldIo& io, WadyHeader& h) {
  io.U8(4, h.reserved);
  io.U8(5, h.scale);
  io.U16(6, h.channels);
  io.U32(8, h.frames_per_second);
  io.U32(12, h.coded_length);
  io.U32(16, h.frame_count);
  io.U32(20, h.pcm_size);
  io.U32(24, h.loop_offset);
  io.I16(28, h.loop_left);
  io.I16(30, h.loop_right);
  io.U16(32, h.format.format_tag);
  io.U16(34, h.format.channels);
  io.U32(36, h.format.samples_per_sec);
  io.U32(40, h.format.avg_bytes_per_sec);
  io.U16(44, h.format.block_align);
  io.U16(46, h.format.bits_per_sample);
}

}  // namespace

const std::array<std::int16_t, 64> kWadyBlockDeltas = MakeBlockDeltas();
// Keep the lengths ascending: the block encoder stops its search at the first one longer than the
// room left.
const std::array<std::uint16_t, 8> kWadyRunLengths = {3, 4, 5, 6, 8, 16, 32, 256};
const std::array<std::int16_t, 128> kWadyStreamSteps = MakeStreamSteps();

// The tag and sample size are not set here and keep the defaults of WaveFormat. Stereo at 44100
// gives a block of 4 bytes and 176400 bytes per second.
WaveFormat Pcm16Format(int channels, int rate) {
  WaveFormat format;
  format.channels = static_cast<std::uint16_t>(channels);
  format.samples_per_sec = static_cast<std::uint32_t>(rate);
  format.block_align = static_cast<std::uint16_t>(2 * channels);
  format.avg_bytes_per_sec = format.samples_per_sec * format.block_align;
  return format;
}

std::optional<WadyHeader> ParseWadyHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kWadyHeaderSize || std::memcmp(bytes.data(), "WADY", 4) != 0) {
    return std::nullopt;
  }
  WadyHeader header;
  FieldIo io = FieldIo::Reader(bytes);
  SyncHeaderFields(io, header);

  const WaveFormat& f = header.format;
  // The decoders lay samples out by the header's channel count and the output plays them by
  // the wave format's; the two must agree or the sound comes out garbled.
  if (header.channels != 1 && header.channels != 2) return std::nullopt;
  if (f.format_tag != 1 || f.channels != header.channels || f.bits_per_sample != 16 ||
      f.block_align != 2 * header.channels || f.samples_per_sec < kWadyMinRate ||
      f.samples_per_sec > kWadyMaxRate) {
    return std::nullopt;
  }
  return header;
}

std::array<std::uint8_t, kWadyHeaderSize> SerializeWadyHeader(const WadyHeader& header) {
  std::array<std::uint8_t, kWadyHeaderSize> out{};
  std::memcpy(out.data(), "WADY", 4);
  // SyncHeaderFields takes a mutable header because it also serves reading, so the const argument
  // is copied first.
  WadyHeader fields = header;
  FieldIo io = FieldIo::Writer(out);
  SyncHeaderFields(io, fields);
  return out;
}

}  // namespace tsumugi
