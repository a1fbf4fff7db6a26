/*
 * Draws the images of the search page. DrawThumbnailSheet loads each name, picks the part to show
 * with ThumbnailSource and stretches it into its cell. Both drawing functions work on a Picture
 * and copy its pixels into a DialogImage at the end.
 */
#include "devtools/picture_thumbnails.h"

#include <algorithm>

#include "image/picture_copy.h"
#include "image/picture_loader.h"

namespace tsumugi {
namespace {

constexpr std::uint8_t kSheetGrey = 128;

DialogImage ToDialogImage(const Picture& picture) {
  return {picture.width, picture.height,
          std::vector<std::uint8_t>(picture.pixels.begin(), picture.pixels.end())};
}

}  // namespace

PixelRect ThumbnailSource(int width, int height, bool mask_half,
                          const std::optional<TrimWindow>& trim) {
  const int shown = mask_half ? width / 2 : width;
  if (!trim) return {0, 0, shown, height};
  // The width is cut to a whole number: size 200 gives 266. For a 640-wide picture with a mask,
  // 320 columns are left and the window starts at 160 - 133 = 27.
  const int trim_width = static_cast<int>(1.333 * trim->size);
  return {shown / 2 - trim_width / 2, trim->start, trim_width, trim->size};
}

DialogImage DrawThumbnailSheet(const ArchiveSet& archives, const std::vector<std::string>& names,
                               const ThumbnailGrid& grid, bool mask_half,
                               const std::optional<TrimWindow>& trim) {
  Picture sheet(kThumbnailSheetWidth, kThumbnailSheetHeight);
  FillPicture(sheet, kSheetGrey, kSheetGrey, kSheetGrey);
  const std::size_t shown = std::min(names.size(), kMaxSearchResults);
  Picture picture;
  for (std::size_t i = 0; i < shown; ++i) {
    // The cell comes from i and not from a count of loaded pictures, so a failed one does not
    // shift those after it.
    if (!LoadPicture(archives, names[i], picture)) continue;
    const int cell = static_cast<int>(i);
    const PixelRect into{grid.cell_width * (cell % grid.columns),
                         grid.cell_height * (cell / grid.columns), grid.cell_width,
                         grid.cell_height};
    StretchArea(picture, ThumbnailSource(picture.width, picture.height, mask_half, trim), sheet,
                into);
  }
  return ToDialogImage(sheet);
}

DialogImage PreviewImage(const Picture& picture) {
  Picture preview(kPreviewWidth, kPreviewHeight);
  // Width and height are scaled separately, so the picture's proportions are not kept.
  StretchArea(picture, {0, 0, picture.width, picture.height}, preview,
              {0, 0, kPreviewWidth, kPreviewHeight});
  return ToDialogImage(preview);
}

}  // namespace tsumugi
