// Arbitrary bytes as an archive file, in both index layouts. Damage must give an empty index
// with a reason; a sound index must only hold member ranges inside the file.

#include "archive/archive_index.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void ParseAndLookUp(std::string_view bytes, std::uint64_t file_size, tsumugi::IndexLayout layout) {
  std::string damage;
  const tsumugi::ArchiveIndex index = tsumugi::ParseArchiveIndex(bytes, file_size, layout, &damage);
  Check(index.names.size() == index.offsets.size() && index.names.size() == index.sizes.size());
  if (!damage.empty()) Check(index.count() == 0);
  for (std::size_t i = 0; i < index.count(); ++i) {
    Check(index.offsets[i] >= 0 && index.sizes[i] >= 0);
    Check(static_cast<std::uint64_t>(index.offsets[i]) + index.sizes[i] <= file_size);
    Check(index.names[i].find('\0') == std::string::npos);
    const int found = tsumugi::FindMember(index, index.names[i]);
    Check(found >= 0 && static_cast<std::size_t>(found) <= i &&
          index.names[found] == index.names[i]);
  }
  tsumugi::FindMember(index, bytes.substr(0, 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (auto layout : {tsumugi::IndexLayout::kA, tsumugi::IndexLayout::kB}) {
    ParseAndLookUp(bytes, size, layout);
    // The bytes as the start of a longer file, as when only the index was read.
    ParseAndLookUp(bytes, size + (size > 0 ? data[size - 1] : 0) * 16, layout);
  }
  return 0;
}
