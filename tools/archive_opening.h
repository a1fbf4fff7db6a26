#pragma once
// Opens an archive for list and unpack, whose users may not know its index layout.

#include <filesystem>
#include <optional>
#include <string>

#include "archive/archive_index.h"

namespace tsumugi::tool {

// Parses "a" or "b" (either case) of a --layout option.
std::optional<IndexLayout> ParseLayout(const std::string& text);

char LayoutLetter(IndexLayout layout);

// Reads the index of `path` in the forced layout or, without one, in whichever layout reads
// cleanly; when both do, a kv_data*.kvl file is layout A and any other layout B. False with
// `error` naming the file and what is wrong.
bool OpenArchive(const std::filesystem::path& path, std::optional<IndexLayout> forced,
                 ArchiveIndex& index, IndexLayout& layout, std::string& error);

}  // namespace tsumugi::tool
