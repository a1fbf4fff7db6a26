/*
 * Finds and loads the movie module once per process and forwards the opening and writing of movies
 * to its table of functions. The first MovieDecoder::Open or WriteMovie triggers the search; the
 * outcome, a table or an error text, is kept for later calls.
 */
#include "platform/movie_module.h"

#include <dlfcn.h>

#include <system_error>

namespace tsumugi {
namespace {

struct LoadedModule {
  const MovieModule* module = nullptr;
  std::string error;  // why there is no module
};

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : program.parent_path();
}

// Tries the program's own folder, then ../lib/tsumugi. Only a candidate that is absent lets the
// search go on; a file that exists but fails ends it with its own error. If both are absent, the
// first one's error is kept.
LoadedModule Load() {
  const std::filesystem::path folder = ProgramFolder();
  const std::filesystem::path candidates[] = {folder / kMovieModuleFile,
                                              folder / "../lib/tsumugi" / kMovieModuleFile};
  LoadedModule loaded;
  for (const std::filesystem::path& file : candidates) {
    // Never unloaded: decoders it made may live until the program ends.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const std::string why = dlerror();
      std::error_code ec;
      // A module that is there but does not load (say, FFmpeg is missing) says more than the
      // folders where there is none.
      const bool present = std::filesystem::exists(file, ec);
      if (loaded.error.empty() || present) loaded.error = why;
      if (present) return loaded;
      continue;
    }
    const auto entry = reinterpret_cast<TsumugiMovieModuleEntry>(dlsym(handle, kMovieModuleEntry));
    if (entry == nullptr) {
      loaded.error = dlerror();
      return loaded;
    }
    const MovieModule* module = entry();
    // The version is compared before either function pointer is used, as they can be relied on
    // only if both sides agree on the table.
    if (module == nullptr || module->version != kMovieModuleVersion) {
      loaded.error = file.string() + ": the movie module of another version of tsumugi";
      return loaded;
    }
    loaded.module = module;
    loaded.error.clear();
    return loaded;
  }
  return loaded;
}

const LoadedModule& Module() {
  // The static is initialized once, even with several threads calling; a failed load is remembered
  // too and not retried.
  static const LoadedModule loaded = Load();
  return loaded;
}

}  // namespace

std::unique_ptr<MovieDecoder> MovieDecoder::Open(const std::filesystem::path& file,
                                                 std::string* error) {
  const LoadedModule& loaded = Module();
  if (loaded.module == nullptr) {
    if (error != nullptr) *error = "movies cannot be decoded: " + loaded.error;
    return nullptr;
  }
  // A file the decoder turns down gives an empty pointer and leaves `error` alone.
  return std::unique_ptr<MovieDecoder>(loaded.module->open_decoder(file));
}

bool WriteMovie(const std::filesystem::path& path, const MovieSpec& spec, std::string* error) {
  const LoadedModule& loaded = Module();
  if (loaded.module == nullptr) {
    if (error != nullptr) *error = "movies cannot be encoded: " + loaded.error;
    return false;
  }
  return loaded.module->write_movie(path, spec, error);
}

}  // namespace tsumugi
