#pragma once
// How unpack turns a media member into a file. A conversion is one row of the table in
// unpack_conversions.cpp and, when it rewrites the bytes, a converter in its own file.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_writer.h"

namespace tsumugi::tool {

// Whether the member's bytes are of a row's format. Cheap, so that every file name can be
// known before anything is written.
using UnpackClaim = bool (*)(const std::vector<std::uint8_t>& bytes);

// Rewrites `bytes` (which start as the member's); false with `error` for a member of its
// format it cannot convert.
using UnpackConverter = bool (*)(const ArchiveMember& member, std::vector<std::uint8_t>& bytes,
                                 std::string& error);

// For a member that becomes a folder: the names of the files in it, as cheap as a claim so
// that they are checked with every other file name.
using UnpackFolderNames = std::vector<std::string> (*)(const std::vector<std::uint8_t>& bytes);

// Gives `files` the bytes of each file the folder's names list, in their order; false with
// `error` for a member of its format it cannot convert.
using UnpackFolderConverter = bool (*)(const ArchiveMember& member,
                                       std::vector<std::vector<std::uint8_t>>& files,
                                       std::string& error);

struct UnpackConversion {
  const char* option;  // the flag that asks for it ("--png"), or nullptr for always
  const char* description;
  const char* extension;  // with the dot; empty for a folder
  UnpackClaim claims;
  UnpackConverter convert;  // nullptr: the bytes are written as they are
  // Both set for a row that writes the member as a folder of files instead of one file.
  UnpackFolderNames folder_names;
  UnpackFolderConverter convert_folder;
};

// The rows in the order they are tried; the first that claims a member wins.
std::span<const UnpackConversion> UnpackConversions();

// Packed pictures to 24-bit PNG files (unpack_picture.cpp).
bool LooksPacked(const std::vector<std::uint8_t>& bytes);
bool UnpackPng(const ArchiveMember& member, std::vector<std::uint8_t>& bytes, std::string& error);

// Animation members to a folder of numbered .png frames as the player shows them, the sound
// as .wav and the frame duration in anim.txt (unpack_animation.cpp).
bool IsAnimation(const std::vector<std::uint8_t>& bytes);
std::vector<std::string> AnimationFileNames(const std::vector<std::uint8_t>& bytes);
bool UnpackAnimationFrames(const ArchiveMember& member,
                           std::vector<std::vector<std::uint8_t>>& files, std::string& error);

// WADY and Ogg Vorbis members to 16-bit PCM WAV files (unpack_sound.cpp).
bool IsSoundMember(const std::vector<std::uint8_t>& bytes);
bool UnpackWav(const ArchiveMember& member, std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace tsumugi::tool
