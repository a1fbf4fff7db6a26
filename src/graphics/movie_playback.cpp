#include "graphics/movie_playback.h"

#include <algorithm>
#include <string>

#include "core/engine_core.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "image/picture_copy.h"
#include "platform/encoding.h"
#include "script/command_table.h"
#include "sound/sound_engine.h"

namespace tsumugi {
namespace {

// The largest area of the screen with the movie's shape, centred.
PixelRect FitArea(int width, int height) {
  const long long w = kGameScreenWidth;
  const long long h = kGameScreenHeight;
  long long fit_w = w;
  long long fit_h = w * height / width;
  if (fit_h > h) {
    fit_h = h;
    fit_w = h * width / height;
  }
  fit_w = std::max(1LL, fit_w);
  fit_h = std::max(1LL, fit_h);
  return {static_cast<int>((w - fit_w) / 2), static_cast<int>((h - fit_h) / 2),
          static_cast<int>(fit_w), static_cast<int>(fit_h)};
}

void DrawFrame(TForm1& f) {
  MoviePlayback& m = f.movie;
  m.decoder->ScaleInto(f.PB.Row(m.area.y) + static_cast<std::ptrdiff_t>(m.area.x) * 3, m.area.width,
                       m.area.height, f.PB.stride);
  InvalidateScreen(f, m.area);
}

void EndMovie(TForm1& f) {
  MoviePlayback& m = f.movie;
  StopMovieSound(f);
  m.decoder.reset();
  // The game screen as the story has drawn it meanwhile: the script went on until it waited.
  ShowPicture(f, f.screens.display);
  m.tag = 0;
  m.position_ms = 0;
  f.guards.modal_lock = false;
  f.guards.menu_lock = false;
  NotifyMenuStateChanged(f);
}

}  // namespace

std::optional<std::filesystem::path> MoviePath(const std::filesystem::path& game_dir,
                                               std::string_view name_sjis) {
  // Converted first: a Shift-JIS trail byte may be a backslash.
  std::string name = SjisToUtf8(name_sjis);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r')) {
    name.pop_back();
  }
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
  const std::filesystem::path relative(name);
  if (relative.is_absolute() || relative.has_root_name() || name.front() == '/') {
    return std::nullopt;
  }
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(game_dir, ec);
  if (ec) return std::nullopt;
  const std::filesystem::path file = std::filesystem::weakly_canonical(folder / relative, ec);
  if (ec) return std::nullopt;
  // A link inside the folder must not lead out of it.
  const auto [end, rest] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  if (end != folder.end()) return std::nullopt;
  return file;
}

int CmdMovie(TForm1& f, char* args) {
  if (MovieShown(f)) return kGoOn;
  const std::optional<std::filesystem::path> path = MoviePath(f.options.game_dir, args);
  // A file that does not open or decode is a missing movie: nothing is locked. So is any movie
  // when movies cannot be decoded at all, which is told with the reason.
  std::string error;
  std::unique_ptr<MovieDecoder> decoder = path ? MovieDecoder::Open(*path, &error) : nullptr;
  if (!decoder) {
    if (error.empty()) {
      ReportMissing(f, "movie", args);
    } else {
      ReportFault(f, "movie '" + SjisToUtf8(args) + "' does not play: " + error);
    }
    return kGoOn;
  }
  MoviePlayback& m = f.movie;
  m.decoder = std::move(decoder);
  m.file = SjisToUtf8(args);
  m.tag = kMovieStartTag;
  m.start_ms = f.platform.Milliseconds();
  m.position_ms = 0;
  m.ended = false;
  m.area = FitArea(m.decoder->width(), m.decoder->height());
  f.guards.modal_lock = true;
  f.guards.menu_lock = true;
  NotifyMenuStateChanged(f);
  MovieDecoder* source = m.decoder.get();
  const auto read = [source](std::int16_t* stereo, std::size_t frames) {
    return source->ReadAudio(stereo, frames);
  };
  if (!source->has_audio() || !StartMovieSound(f, read)) source->DiscardAudio();
  FillPicture(f.PB, 0, 0, 0);
  InvalidateScreen(f);
  DrawFrame(f);
  // The lines after it wait for the movie: drawn now, they would show over its frames.
  return kYield;
}

bool MovieShown(const TForm1& f) { return f.movie.tag != 0; }

void MoviePass(TForm1& f) {
  MoviePlayback& m = f.movie;
  if (!MovieShown(f) || m.ended) return;
  m.position_ms = f.platform.Milliseconds() - m.start_ms;
  const std::uint32_t shown = m.decoder->frame_ms();
  m.ended = !m.decoder->AdvanceTo(m.position_ms);
  // Whatever the story drew on the screen in this pass lies under the movie.
  if (m.decoder->frame_ms() != shown || !f.screen_damage.Empty()) DrawFrame(f);
  FeedMovieSound(f);
}

bool MovieTick(TForm1& f) {
  MoviePlayback& m = f.movie;
  if (m.tag == 0) return false;
  if (m.tag >= 2) {
    --m.tag;
  } else if (m.ended) {
    EndMovie(f);
  }
  return true;
}

void MovieClick(TForm1& f) {
  if (f.movie.tag == 1) EndMovie(f);
}

}  // namespace tsumugi
