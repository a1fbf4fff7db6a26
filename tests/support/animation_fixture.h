/*
 * Builds animation members in memory from frame descriptions and writes them to an archive for
 * tests to load. MakeAnimation turns each description into a header entry and a JPEG, then encodes
 * them together with an optional sound; WriteAnimationArchive stores the resulting bytes under
 * their map names.
 */
#pragma once
// Animation members made from small pictures, and the animation archive holding them.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "graphics/animation_member.h"
#include "image/jpeg_encoder.h"
#include "image/picture.h"

namespace tsumugi::testing {

struct FrameSpec {
  int kind = kKeyFrame;
  Picture picture;  // empty for repeat frames
  int x = 0;
  int y = 0;
};

inline std::vector<std::uint8_t> MakeAnimation(const std::vector<FrameSpec>& frames,
                                               int duration_ms, int width = 0, int height = 0,
                                               std::vector<std::uint8_t> sound = {}) {
  AnimationHeader header;
  header.duration_ms = duration_ms;
  header.width = width;
  header.height = height;
  std::vector<std::vector<std::uint8_t>> jpegs;
  for (const FrameSpec& spec : frames) {
    // Header entries and JPEGs are pushed in step, so index i means the same frame in both lists.
    // A frame without a picture still adds an empty JPEG to keep them aligned.
    header.frames.push_back(AnimationFrame{spec.kind, spec.x, spec.y, 0, 0});
    jpegs.push_back(spec.picture.empty() ? std::vector<std::uint8_t>{}
                                         : EncodeJpeg(spec.picture, 100));
  }
  return EncodeAnimationMember(header, jpegs, sound);
}

// kv_anim.kvl (or kv_anim2.kvl) in `dir`.
inline void WriteAnimationArchive(const std::filesystem::path& dir,
                                  const std::map<std::string, std::vector<std::uint8_t>>& members,
                                  const char* file = "kv_anim.kvl") {
  std::vector<ArchiveMember> list;
  // The map hands over its members sorted by name and without duplicates.
  for (const auto& [name, bytes] : members) list.push_back(ArchiveMember{name, bytes});
  ASSERT_TRUE(WriteArchive(dir / file, list, IndexLayout::kB));
}

}  // namespace tsumugi::testing
