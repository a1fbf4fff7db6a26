#pragma once
// The pictures of the script editor's search page: the sheet of thumbnails the results are
// shown on, cut to the bust-up trim window when asked, and the small preview of a scene.

#include <optional>
#include <string>
#include <vector>

#include "archive/archive_set.h"
#include "devtools/picture_search.h"
#include "image/picture.h"
#include "platform/dialog_model.h"

namespace tsumugi {

inline constexpr int kThumbnailSheetWidth = 960;
inline constexpr int kThumbnailSheetHeight = 300;
inline constexpr int kPreviewWidth = 289;
inline constexpr int kPreviewHeight = 225;

// Bust-up trimming: `size` rows from row `start`, 1.333 times as wide, centred.
struct TrimWindow {
  int start = 50;
  int size = 200;
};

// The part of a `width` x `height` picture a thumbnail shows: the left half when the picture
// carries its mask in the right half, then the trim window centred on what is left.
PixelRect ThumbnailSource(int width, int height, bool mask_half,
                          const std::optional<TrimWindow>& trim);

// The names (Shift-JIS) decoded from the archives and stretched into the cells of `grid` on a
// grey sheet; a picture that cannot be found or decoded leaves its cell grey.
DialogImage DrawThumbnailSheet(const ArchiveSet& archives, const std::vector<std::string>& names,
                               const ThumbnailGrid& grid, bool mask_half,
                               const std::optional<TrimWindow>& trim);

// `picture` stretched whole to the preview's size.
DialogImage PreviewImage(const Picture& picture);

}  // namespace tsumugi
