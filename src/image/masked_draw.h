#pragma once
// Drawing a picture onto another through a coverage mask. Per byte, with d the target, s the
// colour and m the mask: d' = (d * (255 - m) + s * m) >> 8. Bytes go in groups of 8; a group
// whose 8 mask bytes are all 0 stays exactly as it was, while the (width mod 8) pixels at the
// end of each visible row are blended one byte at a time with no such skip.

#include "image/picture.h"

namespace tsumugi {

// Colour in the left half of `picture`, mask in the right half. Clipped to the target on all
// four sides; a negative x or y skips the first columns or rows.
void BlendMaskedSideBySide(Picture& target, int x, int y, const Picture& picture);

// Colour in the top half of `picture`, mask in the bottom half. Drawn only when it lies wholly
// inside the target; otherwise the target is left unchanged.
void BlendMaskedStacked(Picture& target, int x, int y, const Picture& picture);

// Colour and mask as two pictures (a mask of another size is cut to the common area). Clipped
// to the target on all four sides.
void BlendMaskedSeparate(Picture& target, const Picture& colour, const Picture& mask, int x, int y);

// The colour in `area` of `picture` through the mask of the same size at (mask_x, mask_y) of the
// same picture, drawn at (x, y). Clipped to the target on all four sides and to the picture: a
// part of the area or of the mask that lies outside the picture is not drawn.
void BlendMaskedArea(Picture& target, int x, int y, const Picture& picture, PixelRect area,
                     int mask_x, int mask_y);

}  // namespace tsumugi
