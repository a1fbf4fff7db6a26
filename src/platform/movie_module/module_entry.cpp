// The one symbol the module exports; the programs find everything else through its table.

#include "platform/movie_module.h"
#include "platform/movie_module/ffmpeg_movie_decoder.h"
#include "platform/movie_module/ffmpeg_movie_encoder.h"

extern "C" __attribute__((visibility("default"))) const tsumugi::MovieModule*
tsumugi_movie_module() {
  static const tsumugi::MovieModule module{
      tsumugi::kMovieModuleVersion, &tsumugi::OpenFfmpegMovieDecoder, &tsumugi::WriteFfmpegMovie};
  return &module;
}
