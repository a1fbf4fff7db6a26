// Draws the demo game's pictures as PNG files: backgrounds, character sprites with alpha, an
// overlay, the interface pieces of the message window, choices, click-wait mark, quick buttons,
// auto-speed indicator and backlog view, the config screen with its knobs, the pages of the
// gallery and the music room, the recollection screen with its section tabs, the selection
// tree's frame and buttons, and the staff roll's backdrop.
// Each file goes into a folder named after the mask layout the tool must give it:
//   opaque/    no mask (backgrounds, tint masks)
//   separate/  alpha becomes a separate mask picture "M..." (character sprites)
//   stacked/   alpha becomes a mask below the colour (interface pieces)
//   side/      alpha becomes a mask beside the colour (composite parts, overlays, marks)
// and the numbered frames of the animation (frames/NAME/) and of the movie (movie/).

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Canvas {
  cairo_surface_t* surface;
  cairo_t* cr;
};

using Painter = std::function<void(cairo_t*, int, int)>;

bool Draw(const std::filesystem::path& file, int width, int height, const Painter& paint) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  paint(cr, width, height);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) std::fprintf(stderr, "generate_art: cannot write %s\n", file.c_str());
  return ok;
}

void VerticalGradient(cairo_t* cr, double x, double y, double w, double h, double r1, double g1,
                      double b1, double r2, double g2, double b2) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(gradient, 0, r1, g1, b1);
  cairo_pattern_add_color_stop_rgb(gradient, 1, r2, g2, b2);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
}

void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Fills the current path and draws its outline, as the panels and buttons are painted.
struct Rgba {
  double r, g, b, a;
};
void FillAndOutline(cairo_t* cr, Rgba fill, Rgba line, double width) {
  cairo_set_source_rgba(cr, fill.r, fill.g, fill.b, fill.a);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, line.r, line.g, line.b, line.a);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// A weaving room in the morning: wooden walls, a bright window, a loom.
void PaintRoom(cairo_t* cr, int w, int h) {
  VerticalGradient(cr, 0, 0, w, h * 0.72, 0.80, 0.66, 0.48, 0.56, 0.40, 0.26);
  VerticalGradient(cr, 0, h * 0.72, w, h * 0.28, 0.42, 0.28, 0.17, 0.30, 0.19, 0.11);
  cairo_set_source_rgba(cr, 0.25, 0.15, 0.08, 0.35);
  for (int x = 0; x < w; x += 64) {
    cairo_rectangle(cr, x, 0, 3, h * 0.72);
    cairo_fill(cr);
  }
  // Window with sky and its frame.
  VerticalGradient(cr, 480, 70, 240, 220, 0.62, 0.82, 0.98, 0.95, 0.97, 0.99);
  cairo_set_source_rgb(cr, 0.33, 0.21, 0.12);
  cairo_set_line_width(cr, 10);
  cairo_rectangle(cr, 480, 70, 240, 220);
  cairo_stroke(cr);
  cairo_move_to(cr, 600, 70);
  cairo_line_to(cr, 600, 290);
  cairo_move_to(cr, 480, 180);
  cairo_line_to(cr, 720, 180);
  cairo_stroke(cr);
  // Morning light falling into the room.
  cairo_set_source_rgba(cr, 1.0, 0.96, 0.80, 0.22);
  cairo_move_to(cr, 480, 290);
  cairo_line_to(cr, 720, 290);
  cairo_line_to(cr, 560, h);
  cairo_line_to(cr, 200, h);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The loom: a frame with warp threads.
  cairo_set_source_rgb(cr, 0.36, 0.22, 0.10);
  cairo_set_line_width(cr, 14);
  cairo_rectangle(cr, 90, 220, 300, 260);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.5);
  for (int i = 0; i < 40; ++i) {
    cairo_set_source_rgba(cr, 0.95, 0.90, 0.80, 0.8);
    cairo_move_to(cr, 104 + i * 7, 228);
    cairo_line_to(cr, 104 + i * 7, 472);
    cairo_stroke(cr);
  }
  // A woven band with a pattern.
  for (int row = 0; row < 6; ++row) {
    cairo_set_source_rgb(cr, row % 2 ? 0.70 : 0.25, 0.20, row % 2 ? 0.25 : 0.55);
    cairo_rectangle(cr, 97, 400 + row * 12, 286, 12);
    cairo_fill(cr);
  }
}

// An open sky over hills, its clouds moved `drift` pixels to the right.
void PaintSky(cairo_t* cr, int w, int h, double drift = 0) {
  VerticalGradient(cr, 0, 0, w, h, 0.30, 0.55, 0.92, 0.85, 0.93, 1.0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  const double clouds[][3] = {{150, 120, 60}, {210, 110, 45}, {560, 80, 70}, {630, 95, 50}};
  for (const auto& c : clouds) {
    cairo_arc(cr, c[0] + drift, c[1], c[2], 0, 2 * kPi);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.36, 0.62, 0.30);
  cairo_move_to(cr, 0, h * 0.70);
  cairo_curve_to(cr, w * 0.3, h * 0.55, w * 0.6, h * 0.85, w, h * 0.65);
  cairo_line_to(cr, w, h);
  cairo_line_to(cr, 0, h);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// Night: dark sky, stars, a moon.
void PaintNight(cairo_t* cr, int w, int h) {
  VerticalGradient(cr, 0, 0, w, h, 0.02, 0.03, 0.12, 0.10, 0.12, 0.28);
  std::mt19937 random(7);
  cairo_set_source_rgb(cr, 1, 1, 0.9);
  for (int i = 0; i < 160; ++i) {
    cairo_arc(cr, random() % w, random() % (h * 2 / 3), 0.6 + (random() % 10) / 8.0, 0, 2 * kPi);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.98, 0.95, 0.78);
  cairo_arc(cr, 640, 120, 48, 0, 2 * kPi);
  cairo_fill(cr);
}

// A character: hair colour, kimono colour, and whether the eyes are open.
struct Character {
  double hair[3];
  double kimono[3];
  bool eyes_open;
  bool smiling;
  bool bun;
};

void PaintCharacter(cairo_t* cr, int w, int h, const Character& c) {
  const double cx = w / 2.0;
  // Kimono body.
  cairo_set_source_rgb(cr, c.kimono[0], c.kimono[1], c.kimono[2]);
  cairo_move_to(cr, cx - 60, 190);
  cairo_line_to(cr, cx + 60, 190);
  cairo_line_to(cr, cx + 120, h);
  cairo_line_to(cr, cx - 120, h);
  cairo_close_path(cr);
  cairo_fill(cr);
  // Collar and sash.
  cairo_set_source_rgb(cr, 0.97, 0.95, 0.90);
  cairo_move_to(cr, cx - 30, 190);
  cairo_line_to(cr, cx, 260);
  cairo_line_to(cr, cx + 30, 190);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.85, 0.70, 0.25);
  cairo_rectangle(cr, cx - 82, 300, 164, 46);
  cairo_fill(cr);
  // Head.
  if (c.bun) {
    cairo_set_source_rgb(cr, c.hair[0], c.hair[1], c.hair[2]);
    cairo_arc(cr, cx, 40, 34, 0, 2 * kPi);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, c.hair[0], c.hair[1], c.hair[2]);
  cairo_arc(cr, cx, 120, 78, 0, 2 * kPi);
  cairo_fill(cr);
  if (!c.bun) {
    cairo_rectangle(cr, cx - 78, 120, 156, 110);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 1.0, 0.87, 0.76);
  cairo_arc(cr, cx, 135, 58, 0, 2 * kPi);
  cairo_fill(cr);
  // Fringe.
  cairo_set_source_rgb(cr, c.hair[0], c.hair[1], c.hair[2]);
  cairo_arc(cr, cx, 100, 60, kPi, 2 * kPi);
  cairo_fill(cr);
  // Eyes.
  cairo_set_source_rgb(cr, 0.15, 0.10, 0.12);
  cairo_set_line_width(cr, 4);
  for (double side : {-1.0, 1.0}) {
    if (c.eyes_open) {
      cairo_arc(cr, cx + side * 22, 138, 7, 0, 2 * kPi);
      cairo_fill(cr);
    } else {
      cairo_arc(cr, cx + side * 22, 134, 9, 0.2, kPi - 0.2);
      cairo_stroke(cr);
    }
  }
  // Mouth.
  cairo_set_source_rgb(cr, 0.75, 0.30, 0.30);
  cairo_set_line_width(cr, 3);
  if (c.smiling) {
    cairo_arc(cr, cx, 158, 12, 0.3, kPi - 0.3);
  } else {
    cairo_move_to(cr, cx - 8, 168);
    cairo_line_to(cr, cx + 8, 168);
  }
  cairo_stroke(cr);
}

// Falling petals over the whole screen, mostly transparent.
void PaintPetals(cairo_t* cr, int w, int h) {
  std::mt19937 random(11);
  for (int i = 0; i < 70; ++i) {
    cairo_save(cr);
    cairo_translate(cr, random() % w, random() % h);
    cairo_rotate(cr, (random() % 628) / 100.0);
    cairo_scale(cr, 1.0, 0.55);
    cairo_set_source_rgba(cr, 1.0, 0.75, 0.82, 0.85);
    cairo_arc(cr, 0, 0, 7, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

// The message window skin: a dark translucent panel with a light border.
void PaintWindowSkin(cairo_t* cr, int w, int h) {
  RoundedRectangle(cr, 2, 2, w - 4, h - 4, 14);
  FillAndOutline(cr, {0.06, 0.08, 0.18, 0.72}, {0.85, 0.88, 1.0, 0.95}, 3);
}

// Where the player's text-background colour applies: the inside of the panel.
void PaintTintMask(cairo_t* cr, int w, int h) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  RoundedRectangle(cr, 6, 6, w - 12, h - 12, 10);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

// The speaker's plate: the name starts 45 pixels in, after a small spool.
void PaintNamePlate(cairo_t* cr, int w, int h) {
  RoundedRectangle(cr, 1, 1, w - 2, h - 2, 8);
  FillAndOutline(cr, {0.30, 0.12, 0.20, 0.85}, {1, 0.85, 0.90, 1}, 2);
  cairo_set_source_rgba(cr, 0.95, 0.75, 0.40, 1);
  cairo_rectangle(cr, 12, h / 2.0 - 8, 16, 3);
  cairo_rectangle(cr, 12, h / 2.0 + 5, 16, 3);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.90, 0.35, 0.45, 1);
  cairo_rectangle(cr, 14, h / 2.0 - 5, 12, 10);
  cairo_fill(cr);
}

// A choice plate, plain or highlighted.
void PaintPlate(cairo_t* cr, int w, int h, bool highlighted) {
  RoundedRectangle(cr, 2, 2, w - 4, h - 4, h / 2.0 - 2);
  const Rgba fill = highlighted ? Rgba{0.95, 0.55, 0.30, 0.92} : Rgba{0.10, 0.14, 0.30, 0.80};
  FillAndOutline(cr, fill, {1, 1, 1, 0.95}, 2);
}

// The click-wait mark: `frames` frames of a bobbing spindle, side by side.
void PaintClickWait(cairo_t* cr, int w, int h, int frames) {
  const int frame_w = w / frames;
  for (int i = 0; i < frames; ++i) {
    const double bob = 3 * std::sin(2 * kPi * i / frames);
    const double cx = i * frame_w + frame_w / 2.0;
    cairo_set_source_rgba(cr, 1.0, 0.85, 0.45, 1.0);
    cairo_move_to(cr, cx - 7, 6 + bob);
    cairo_line_to(cr, cx + 7, 6 + bob);
    cairo_line_to(cr, cx, h - 5 + bob);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

// A vase of flowers, a part placed on composite backgrounds.
void PaintVase(cairo_t* cr, int w, int h) {
  const double cx = w / 2.0;
  cairo_set_source_rgb(cr, 0.20, 0.45, 0.25);
  cairo_set_line_width(cr, 4);
  for (double dx : {-30.0, 0.0, 30.0}) {
    cairo_move_to(cr, cx, h * 0.55);
    cairo_line_to(cr, cx + dx, h * 0.22);
    cairo_stroke(cr);
  }
  const double petals[][4] = {{-30, 0.20, 1.0, 0.55}, {0, 0.16, 0.95, 0.85}, {30, 0.20, 1.0, 0.95}};
  for (const auto& p : petals) {
    cairo_set_source_rgb(cr, p[2], p[3], 0.40);
    cairo_arc(cr, cx + p[0], h * p[1], 16, 0, 2 * kPi);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.35, 0.45, 0.75);
  cairo_move_to(cr, cx - 22, h * 0.50);
  cairo_curve_to(cr, cx - 60, h * 0.75, cx - 40, h, cx - 20, h - 2);
  cairo_line_to(cr, cx + 20, h - 2);
  cairo_curve_to(cr, cx + 40, h, cx + 60, h * 0.75, cx + 22, h * 0.50);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// An extra glyph: a small spindle in the 24x24 cell.
void PaintGaiji(cairo_t* cr, int, int) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_arc(cr, 12, 12, 8, 0, 2 * kPi);
  cairo_fill(cr);
}

// The click-map room: a window, the loom and the door on a dark wall. The lit form is the
// parts picture whose areas the hover copies over the room.
void PaintMapRoom(cairo_t* cr, int w, int h, bool lit) {
  VerticalGradient(cr, 0, 0, w, h, 0.16, 0.12, 0.10, 0.08, 0.06, 0.05);
  struct Thing {
    double x, y, width, height, r, g, b;
  };
  const Thing things[] = {{80, 110, 200, 200, 0.45, 0.60, 0.80},
                          {320, 190, 200, 200, 0.62, 0.45, 0.28},
                          {580, 130, 140, 260, 0.40, 0.28, 0.18}};
  for (const Thing& t : things) {
    const double boost = lit ? 1.35 : 1.0;
    RoundedRectangle(cr, t.x, t.y, t.width, t.height, 10);
    cairo_set_source_rgb(cr, t.r * boost, t.g * boost, t.b * boost);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lit ? 6 : 3);
    if (lit) {
      cairo_set_source_rgb(cr, 1.0, 0.85, 0.35);
    } else {
      cairo_set_source_rgb(cr, 0.25, 0.20, 0.16);
    }
    cairo_stroke(cr);
  }
}

// A tall tree under the night sky, for the scroll from its roots to its crown.
void PaintTallTree(cairo_t* cr, int w, int h) {
  VerticalGradient(cr, 0, 0, w, h, 0.04, 0.05, 0.18, 0.45, 0.60, 0.85);
  cairo_set_source_rgb(cr, 1, 1, 0.85);
  cairo_arc(cr, w * 0.75, 110, 45, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.30, 0.45, 0.22);
  cairo_rectangle(cr, 0, h - 120, w, 120);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.36, 0.24, 0.14);
  cairo_move_to(cr, w / 2.0 - 60, h - 110);
  cairo_curve_to(cr, w / 2.0 - 30, h * 0.6, w / 2.0 - 20, h * 0.3, w / 2.0 - 10, 260);
  cairo_line_to(cr, w / 2.0 + 10, 260);
  cairo_curve_to(cr, w / 2.0 + 20, h * 0.3, w / 2.0 + 30, h * 0.6, w / 2.0 + 60, h - 110);
  cairo_close_path(cr);
  cairo_fill(cr);
  std::mt19937 random(11);
  for (int i = 0; i < 40; ++i) {
    const double x = w / 2.0 + static_cast<int>(random() % 500) - 250.0;
    const double y = 180 + static_cast<int>(random() % 420);
    cairo_set_source_rgba(cr, 0.15, 0.40 + (random() % 30) / 100.0, 0.18, 0.85);
    cairo_arc(cr, x, y, 50 + random() % 40, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

// A question mark in a bubble, the mark of a puzzled look.
void PaintQuestionMark(cairo_t* cr, int w, int h) {
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 2, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.85, 0.25, 0.30);
  cairo_set_line_width(cr, 6);
  cairo_arc(cr, w / 2.0, h * 0.38, w * 0.18, -kPi, kPi * 0.4);
  cairo_line_to(cr, w / 2.0, h * 0.62);
  cairo_stroke(cr);
  cairo_arc(cr, w / 2.0, h * 0.78, 4, 0, 2 * kPi);
  cairo_fill(cr);
}

// Frame `i` of the shuttle animation: threads on the loom and the shuttle flying across.
void PaintShuttle(cairo_t* cr, int w, int h, int i, int frames) {
  VerticalGradient(cr, 0, 0, w, h, 0.50, 0.34, 0.20, 0.36, 0.23, 0.13);
  cairo_set_source_rgb(cr, 0.93, 0.88, 0.75);
  cairo_set_line_width(cr, 2);
  for (int x = 20; x < w - 10; x += 14) {
    cairo_move_to(cr, x, 10);
    cairo_line_to(cr, x, h - 10);
    cairo_stroke(cr);
  }
  const double t = static_cast<double>(i) / (frames - 1);
  const double x = 20 + (w - 100) * (i < frames / 2 ? 2 * t : 2 - 2 * t);
  cairo_set_source_rgb(cr, 0.75, 0.22, 0.30);
  RoundedRectangle(cr, x, h / 2.0 - 14, 80, 28, 12);
  cairo_fill(cr);
}

// Frame `i` of the movie: a cloth growing row by row in changing colours.
void PaintCloth(cairo_t* cr, int w, int h, int i) {
  cairo_set_source_rgb(cr, 0.12, 0.10, 0.14);
  cairo_paint(cr);
  const int rows = i + 1;
  for (int r = 0; r < rows; ++r) {
    const double hue = r * 0.13;
    cairo_set_source_rgb(cr, 0.5 + 0.45 * std::sin(hue), 0.5 + 0.45 * std::sin(hue + 2.1),
                         0.5 + 0.45 * std::sin(hue + 4.2));
    cairo_rectangle(cr, 20, h - 10 - (r + 1) * (h - 20.0) / 50, w - 40, (h - 20.0) / 50 - 1);
    cairo_fill(cr);
  }
}

// The quick buttons of the message window, side by side in the order of their layout keys:
// normal, hovered (look 1) or on (look 2).
constexpr const char* kQuickButtonLabels[] = {"SKIP", "AUTO",  "HIDE",   "Q.SAVE", "Q.LOAD",
                                              "LOG",  "VOICE", "CONFIG", "UP",     "DOWN",
                                              "FAST", "SLOW",  "STATUS"};
constexpr int kQuickButtonWidth = 56;
constexpr int kQuickButtonStripWidth =
    static_cast<int>(std::size(kQuickButtonLabels)) * kQuickButtonWidth;

void PaintQuickButtons(cairo_t* cr, int, int h, int look) {
  int i = 0;
  for (const char* label : kQuickButtonLabels) {
    const double x = i++ * kQuickButtonWidth;
    RoundedRectangle(cr, x + 2, 1, kQuickButtonWidth - 4, h - 2, 6);
    const Rgba fill = look == 1   ? Rgba{0.95, 0.80, 0.45, 0.95}
                      : look == 2 ? Rgba{0.90, 0.40, 0.30, 0.95}
                                  : Rgba{0.12, 0.16, 0.32, 0.80};
    FillAndOutline(cr, fill, {0.90, 0.92, 1.0, 0.9}, 1.2);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 10);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, label, &extents);
    if (look == 1) {
      cairo_set_source_rgb(cr, 0.20, 0.12, 0.05);
    } else {
      cairo_set_source_rgb(cr, 1, 1, 1);
    }
    cairo_move_to(cr, x + (kQuickButtonWidth - extents.width) / 2 - extents.x_bearing,
                  h / 2.0 - extents.y_bearing - extents.height / 2);
    cairo_show_text(cr, label);
  }
}

// The backlog's scroll bar: a slim track with room for the arrow buttons at its ends.
void PaintLogBar(cairo_t* cr, int w, int h) {
  RoundedRectangle(cr, 4, 2, w - 8, h - 4, (w - 8) / 2.0);
  FillAndOutline(cr, {0.10, 0.12, 0.25, 0.75}, {0.80, 0.85, 1.0, 0.8}, 1.5);
}

void PaintLogThumb(cairo_t* cr, int w, int h) {
  RoundedRectangle(cr, 1, 1, w - 2, h - 2, 6);
  cairo_set_source_rgba(cr, 0.95, 0.80, 0.45, 0.95);
  cairo_fill(cr);
}

// An arrow button of the scroll bar, plain or lit.
void PaintLogArrow(cairo_t* cr, int w, int h, bool up, bool lit) {
  cairo_arc(cr, w / 2.0, h / 2.0, std::min(w, h) / 2.0 - 1, 0, 2 * kPi);
  cairo_set_source_rgba(cr, lit ? 0.95 : 0.15, lit ? 0.80 : 0.20, lit ? 0.45 : 0.40, 0.9);
  cairo_fill(cr);
  const double tip = up ? 6 : h - 6;
  const double base = up ? h - 8 : 8;
  cairo_move_to(cr, w / 2.0, tip);
  cairo_line_to(cr, w / 2.0 + 7, base);
  cairo_line_to(cr, w / 2.0 - 7, base);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, lit ? 0.2 : 1, lit ? 0.12 : 1, lit ? 0.05 : 1);
  cairo_fill(cr);
}

// The voice mark beside a backlog row: a small speaker with sound waves.
void PaintVoiceMark(cairo_t* cr, int, int h, bool lit) {
  cairo_set_source_rgba(cr, lit ? 1.0 : 0.70, lit ? 0.85 : 0.80, lit ? 0.40 : 1.0, 1);
  cairo_rectangle(cr, 2, h / 2.0 - 3, 5, 6);
  cairo_fill(cr);
  cairo_move_to(cr, 7, h / 2.0 - 3);
  cairo_line_to(cr, 12, h / 2.0 - 8);
  cairo_line_to(cr, 12, h / 2.0 + 8);
  cairo_line_to(cr, 7, h / 2.0 + 3);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.6);
  for (double r : {5.0, 9.0}) {
    cairo_arc(cr, 12, h / 2.0, r, -0.8, 0.8);
    cairo_stroke(cr);
  }
}

// The auto-speed indicator: a frame, and one mark per level.
void PaintAutoBar(cairo_t* cr, int w, int h) {
  RoundedRectangle(cr, 1, 1, w - 2, h - 2, 5);
  FillAndOutline(cr, {0.05, 0.06, 0.15, 0.7}, {0.95, 0.80, 0.45, 0.9}, 1.2);
}

void PaintAutoMark(cairo_t* cr, int w, int h) {
  RoundedRectangle(cr, 0.5, 0.5, w - 1, h - 1, 2);
  cairo_set_source_rgba(cr, 0.95, 0.80, 0.45, 1);
  cairo_fill(cr);
}

}  // namespace

// The config screen, as the layout in _config places its hotspots. `lit` draws the highlight
// picture: every button and mark in its chosen look, which the engine copies over the plain one.
struct ConfigButton {
  double x1, y1, x2, y2;
  const char* caption;
};

constexpr ConfigButton kConfigButtons[] = {
    {170, 80, 290, 114, "ウィンドウ"},  {300, 80, 420, 114, "全画面"},
    {170, 124, 290, 158, "通常"},       {300, 124, 420, 158, "高速"},
    {170, 168, 290, 202, "一文字ずつ"}, {300, 168, 420, 202, "一括"},
    {170, 212, 290, 246, "止める"},     {300, 212, 420, 246, "止めない"},
    {170, 256, 290, 290, "巻き戻し"},   {300, 256, 420, 290, "ログ"},
    {470, 100, 600, 130, "メニュー"},   {620, 100, 750, 130, "枠消し"},
    {470, 138, 600, 168, "スキップ"},   {620, 138, 750, 168, "オート"},
    {470, 176, 600, 206, "パニック"},   {445, 368, 525, 396, "試聴"},
    {460, 516, 580, 548, "音量初期化"}, {600, 516, 740, 548, "すべて初期化"},
    {460, 556, 580, 588, "詳細設定"},   {600, 556, 740, 588, "閉じる"},
};

struct ConfigMark {
  double x, y;
  const char* caption;
};

constexpr ConfigMark kConfigMarks[] = {
    {560, 330, "BGM"},  {560, 366, "ボイス"}, {560, 402, "効果音"},
    {660, 366, "男声"}, {170, 484, "1"},      {230, 484, "2"},
    {290, 484, "3"},    {350, 484, "4"},      {410, 484, "5"},
};

void ConfigText(cairo_t* cr, double x, double y, double size, const char* text) {
  cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text);
}

void CentredText(cairo_t* cr, const ConfigButton& b, double size) {
  cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, b.caption, &extents);
  cairo_move_to(cr, (b.x1 + b.x2 - extents.width) / 2 - extents.x_bearing,
                (b.y1 + b.y2) / 2 + size * 0.36);
  cairo_show_text(cr, b.caption);
}

void PaintConfigScreen(cairo_t* cr, int w, int h, bool lit) {
  VerticalGradient(cr, 0, 0, w, h, 0.93, 0.90, 0.84, 0.84, 0.79, 0.70);
  cairo_set_source_rgba(cr, 0.20, 0.27, 0.49, 0.10);
  for (int y = 0; y < h; y += 6) {  // the weave of the paper
    cairo_rectangle(cr, 0, y, w, 1);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.20, 0.27, 0.49);
  cairo_rectangle(cr, 0, 0, w, 60);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.98, 0.96, 0.90);
  ConfigText(cr, 40, 42, 30, "設定");
  cairo_set_source_rgb(cr, 0.16, 0.15, 0.20);
  const struct {
    double x, y;
    const char* text;
  } labels[] = {{40, 104, "画面"},      {40, 148, "画像表示"}, {40, 192, "文字表示"},
                {40, 236, "未読で"},    {40, 280, "ホイール"}, {470, 92, "右クリック"},
                {40, 326, "音量"},      {60, 350, "全体"},     {60, 390, "ボイス"},
                {60, 430, "効果音"},    {60, 470, "BGM"},      {40, 504, "効果音の種類"},
                {40, 538, "オート速度"}};
  for (const auto& label : labels) ConfigText(cr, label.x, label.y, 18, label.text);
  // The volume bars and the auto slider's groove.
  for (double y : {330.0, 370.0, 410.0, 450.0}) {
    RoundedRectangle(cr, 170, y, 260, 24, 12);
    cairo_set_source_rgba(cr, 0.20, 0.27, 0.49, 0.25);
    cairo_fill(cr);
  }
  RoundedRectangle(cr, 170, 522, 260, 12, 6);
  cairo_set_source_rgba(cr, 0.20, 0.27, 0.49, 0.25);
  cairo_fill(cr);
  for (const ConfigButton& b : kConfigButtons) {
    RoundedRectangle(cr, b.x1 + 1, b.y1 + 1, b.x2 - b.x1 - 2, b.y2 - b.y1 - 2, 8);
    if (lit) {
      cairo_set_source_rgb(cr, 0.93, 0.62, 0.30);
    } else {
      cairo_set_source_rgb(cr, 0.99, 0.98, 0.95);
    }
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.20, 0.27, 0.49);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (lit) {
      cairo_set_source_rgb(cr, 1, 1, 1);
    } else {
      cairo_set_source_rgb(cr, 0.16, 0.15, 0.20);
    }
    CentredText(cr, b, 16);
  }
  for (const ConfigMark& m : kConfigMarks) {
    RoundedRectangle(cr, m.x + 1, m.y + 1, 24, 24, 4);
    cairo_set_source_rgb(cr, 0.99, 0.98, 0.95);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.20, 0.27, 0.49);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (lit) {
      cairo_set_source_rgb(cr, 0.85, 0.35, 0.20);
      cairo_set_line_width(cr, 4);
      cairo_move_to(cr, m.x + 6, m.y + 13);
      cairo_line_to(cr, m.x + 11, m.y + 20);
      cairo_line_to(cr, m.x + 21, m.y + 6);
      cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0.16, 0.15, 0.20);
    ConfigText(cr, m.x + 32, m.y + 19, 16, m.caption);
  }
}

// A slider knob: a spool-shaped bead.
void PaintKnob(cairo_t* cr, int w, int h) {
  RoundedRectangle(cr, 1, 1, w - 2, h - 2, 5);
  cairo_set_source_rgb(cr, 0.20, 0.27, 0.49);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.98, 0.96, 0.90);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// The viewer's pages: the gallery (VIEW_1) and the music room (VIEW_3) share the paper, the
// view tabs and the exit button; the lit look of each page lights every element the pointer
// can hover. The `view` script uses the same rectangles.
constexpr ConfigButton kViewTabs[] = {{40, 16, 200, 56, "ギャラリー"},
                                      {210, 16, 370, 56, "音楽室"}};
constexpr ConfigButton kViewExit = {600, 530, 760, 574, "もどる"};
constexpr ConfigButton kPlayButton = {220, 420, 380, 464, "再生"};
constexpr ConfigButton kStopButton = {420, 420, 580, 464, "停止"};
constexpr ConfigButton kTrackSlot = {200, 140, 600, 188, "1. 糸車のうた"};
constexpr int kThumbW = 240;
constexpr int kThumbH = 180;
constexpr double kThumbs[][2] = {{140, 90}, {420, 90}, {140, 300}, {420, 300}};
constexpr int kDigitW = 24;
constexpr int kDigitH = 36;

void PaintViewerButton(cairo_t* cr, const ConfigButton& b, bool lit, bool chosen = false) {
  RoundedRectangle(cr, b.x1 + 1, b.y1 + 1, b.x2 - b.x1 - 2, b.y2 - b.y1 - 2, 8);
  const Rgba face = lit      ? Rgba{0.93, 0.62, 0.30, 1}
                    : chosen ? Rgba{0.20, 0.27, 0.49, 1}
                             : Rgba{0.99, 0.98, 0.95, 1};
  FillAndOutline(cr, face, {0.20, 0.27, 0.49, 1}, 2);
  if (lit || chosen) {
    cairo_set_source_rgb(cr, 1, 1, 1);
  } else {
    cairo_set_source_rgb(cr, 0.16, 0.15, 0.20);
  }
  CentredText(cr, b, 18);
}

// The paper, the tabs (the shown view's tab chosen and never lit) and the exit button.
void PaintViewerFrame(cairo_t* cr, int w, int h, int shown_tab, bool lit, const char* title) {
  VerticalGradient(cr, 0, 0, w, h, 0.93, 0.90, 0.84, 0.84, 0.79, 0.70);
  cairo_set_source_rgba(cr, 0.20, 0.27, 0.49, 0.10);
  for (int y = 0; y < h; y += 6) {
    cairo_rectangle(cr, 0, y, w, 1);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.20, 0.27, 0.49);
  cairo_rectangle(cr, 0, 68, w, 3);
  cairo_fill(cr);
  for (int i = 0; i < 2; ++i) PaintViewerButton(cr, kViewTabs[i], false, i == shown_tab);
  cairo_set_source_rgb(cr, 0.20, 0.27, 0.49);
  ConfigText(cr, 560, 48, 26, title);
  PaintViewerButton(cr, kViewExit, lit);
}

// A picture of the gallery, scaled into its slot.
void PaintThumb(cairo_t* cr, double x, double y, const Painter& paint, int w, int h) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rectangle(cr, 0, 0, kThumbW, kThumbH);
  cairo_clip(cr);
  cairo_scale(cr, static_cast<double>(kThumbW) / w, static_cast<double>(kThumbH) / h);
  paint(cr, w, h);
  cairo_restore(cr);
}

void PaintGallery(cairo_t* cr, int w, int h, bool lit) {
  PaintViewerFrame(cr, w, h, 0, lit, "ギャラリー");
  const Painter pictures[] = {PaintRoom, [](cairo_t* c, int pw, int ph) { PaintSky(c, pw, ph); },
                              [](cairo_t* c, int pw, int ph) { PaintMapRoom(c, pw, ph, false); },
                              PaintNight};
  for (int i = 0; i < 4; ++i) {
    const double x = kThumbs[i][0];
    const double y = kThumbs[i][1];
    PaintThumb(cr, x, y, pictures[i], 800, 600);
    cairo_rectangle(cr, x + 2, y + 2, kThumbW - 4, kThumbH - 4);
    cairo_set_source_rgba(cr, lit ? 0.93 : 0.20, lit ? 0.62 : 0.27, lit ? 0.30 : 0.49, 1);
    cairo_set_line_width(cr, lit ? 5 : 2);
    cairo_stroke(cr);
  }
  cairo_set_source_rgb(cr, 0.16, 0.15, 0.20);
  // The digits lie at PER_POS (106,512) of the view script, three places wide.
  ConfigText(cr, 36, 544, 20, "鑑賞率");
  ConfigText(cr, 106 + 3 * kDigitW + 4, 544, 22, "%");
}

// A locked slot: a dark veil with a question mark, opaque at its edges.
void PaintGalleryLock(cairo_t* cr, int w, int h) {
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source_rgba(cr, 0.16, 0.15, 0.20, 0.92);
  cairo_fill(cr);
  cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 72);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "？", &extents);
  cairo_set_source_rgba(cr, 0.98, 0.96, 0.90, 0.9);
  cairo_move_to(cr, (w - extents.width) / 2 - extents.x_bearing,
                (h - extents.height) / 2 - extents.y_bearing);
  cairo_show_text(cr, "？");
}

// The percentage digits 0 to 9, one below the other.
void PaintPercentDigits(cairo_t* cr, int w, int) {
  cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 32);
  cairo_set_source_rgb(cr, 0.75, 0.22, 0.30);
  for (int d = 0; d < 10; ++d) {
    const char digit[2] = {static_cast<char>('0' + d), '\0'};
    cairo_text_extents_t extents;
    cairo_text_extents(cr, digit, &extents);
    cairo_move_to(cr, (w - extents.width) / 2 - extents.x_bearing, d * kDigitH + 30);
    cairo_show_text(cr, digit);
  }
}

void PaintMusicRoom(cairo_t* cr, int w, int h, bool lit) {
  PaintViewerFrame(cr, w, h, 1, lit, "音楽室");
  PaintViewerButton(cr, kTrackSlot, lit);
  PaintViewerButton(cr, kPlayButton, lit);
  PaintViewerButton(cr, kStopButton, lit);
}

// The recollection screen, where the engine places its parts: chapter tabs, the grid of
// scenes, the section tabs beside it, the record slot's list, the slot buttons, the slot's name
// and the buttons. `lit` draws the highlight picture with every tab and button in its chosen
// look, which the engine copies over the plain one.
struct RecollectionButton {
  double x, y, w, h;
  const char* caption;
};

constexpr RecollectionButton kChapterTabs[] = {{18, 83, 137, 59, "第一話"},
                                               {166, 83, 137, 59, ""},
                                               {314, 83, 137, 59, ""},
                                               {462, 83, 137, 59, ""},
                                               {610, 83, 137, 59, ""}};
constexpr RecollectionButton kRecollectionButtons[] = {{561, 547, 110, 42, "戻る"},
                                                       {674, 547, 110, 42, "再生"},
                                                       {674, 504, 103, 30, "クリア"},
                                                       {418, 559, 102, 28, "名前変更"}};

void CaptionIn(cairo_t* cr, const RecollectionButton& b, double size) {
  cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, b.caption, &extents);
  cairo_move_to(cr, b.x + (b.w - extents.width) / 2 - extents.x_bearing,
                b.y + b.h / 2 + size * 0.36);
  cairo_show_text(cr, b.caption);
}

void PaintRecollectionButton(cairo_t* cr, const RecollectionButton& b, bool lit, double size) {
  RoundedRectangle(cr, b.x + 2, b.y + 2, b.w - 4, b.h - 4, 7);
  const Rgba fill = lit ? Rgba{0.93, 0.62, 0.30, 1} : Rgba{0.16, 0.20, 0.38, 0.9};
  FillAndOutline(cr, fill, {0.95, 0.85, 0.60, 1}, 1.5);
  cairo_set_source_rgb(cr, 1, 1, 1);
  CaptionIn(cr, b, size);
}

void PaintRecollection(cairo_t* cr, int w, int h, bool lit) {
  PaintNight(cr, w, h);
  cairo_set_source_rgba(cr, 0.02, 0.03, 0.10, 0.55);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.98, 0.92, 0.75);
  ConfigText(cr, 24, 56, 34, "回想");
  cairo_set_source_rgba(cr, 0.98, 0.92, 0.75, 0.8);
  ConfigText(cr, 110, 56, 15, "右クリックで下見、ダブルクリックで再生、ドラッグでスロットへ");
  for (const RecollectionButton& tab : kChapterTabs) {
    const bool used = tab.caption[0] != '\0';
    RoundedRectangle(cr, tab.x + 2, tab.y + 2, tab.w - 4, tab.h - 4, 10);
    const Rgba fill = lit && used ? Rgba{0.93, 0.62, 0.30, 1}
                      : used      ? Rgba{0.16, 0.20, 0.38, 0.9}
                                  : Rgba{0.10, 0.12, 0.22, 0.6};
    FillAndOutline(cr, fill, {0.95, 0.85, 0.60, used ? 1.0 : 0.3}, 1.5);
    cairo_set_source_rgb(cr, 1, 1, 1);
    CaptionIn(cr, tab, 20);
  }
  // The grid and the slot list lie on darker panels.
  RoundedRectangle(cr, 16, 149, 500, 356, 8);
  FillAndOutline(cr, {0.03, 0.04, 0.12, 0.75}, {0.95, 0.85, 0.60, 0.6}, 1.2);
  RoundedRectangle(cr, 562, 149, 220, 356, 8);
  FillAndOutline(cr, {0.03, 0.04, 0.12, 0.75}, {0.95, 0.85, 0.60, 0.6}, 1.2);
  cairo_set_source_rgba(cr, 0.95, 0.85, 0.60, 0.12);
  for (int row = 0; row < 25; row += 2) {
    cairo_rectangle(cr, 568, 155 + 14 * row, 208, 14);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.98, 0.92, 0.75);
  ConfigText(cr, 568, 140, 14, "記録スロット");
  for (int i = 0; i < 10; ++i) {
    char caption[4];
    std::snprintf(caption, sizeof caption, "%d", i + 1);
    PaintRecollectionButton(cr, {72.0 + 44 * i, 514, 44, 43, caption}, lit, 16);
  }
  cairo_set_source_rgb(cr, 0.98, 0.92, 0.75);
  ConfigText(cr, 30, 578, 14, "名前");
  RoundedRectangle(cr, 82, 560, 320, 25, 4);
  FillAndOutline(cr, {0.03, 0.04, 0.12, 0.85}, {0.95, 0.85, 0.60, 0.6}, 1);
  for (const RecollectionButton& b : kRecollectionButtons) {
    PaintRecollectionButton(cr, b, lit, b.h > 35 ? 18 : 14);
  }
}

// The section tabs: a column per look (plain, chosen), one 58-pixel tab per section.
void PaintSectionTabs(cairo_t* cr, int w, int h) {
  constexpr const char* kSections[] = {"朝", "夜", "三", "四", "五", "六", "七", "八"};
  cairo_set_source_rgb(cr, 0.05, 0.06, 0.14);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  for (int look = 0; look < 2; ++look) {
    for (int k = 0; k * 58 < h; ++k) {
      RoundedRectangle(cr, 28 * look + 1, 58 * k + 2, 26, 54, 6);
      const Rgba fill = look == 1 ? Rgba{0.93, 0.62, 0.30, 1} : Rgba{0.16, 0.20, 0.38, 1};
      FillAndOutline(cr, fill, {0.95, 0.85, 0.60, 1}, 1.2);
      cairo_set_source_rgb(cr, 1, 1, 1);
      CaptionIn(cr, {28.0 * look, 58.0 * k, 28, 58, kSections[k]}, 16);
    }
  }
}

// The selection tree's frame: one panel behind the top items (x 100) and the branches (x 380),
// with a thread running from one column to the other. Drawn at (0, 304) of the screen.
void PaintTreeBase(cairo_t* cr, int w, int) {
  RoundedRectangle(cr, 84, 34, w - 168, 254, 16);
  FillAndOutline(cr, {0.05, 0.07, 0.16, 0.80}, {0.85, 0.88, 1.0, 0.90}, 3);
  cairo_set_source_rgba(cr, 0.95, 0.75, 0.40, 0.9);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 370, 60);
  cairo_line_to(cr, 390, 60);
  cairo_stroke(cr);
}

// The tree's heading, above its frame.
void PaintTreeHeading(cairo_t* cr, int w, int h, const char* caption) {
  RoundedRectangle(cr, 2, 2, w - 4, h - 4, h / 2.0 - 2);
  FillAndOutline(cr, {0.30, 0.12, 0.20, 0.88}, {1, 0.85, 0.90, 1}, 2);
  cairo_set_source_rgb(cr, 1, 0.95, 0.85);
  ConfigText(cr, 28, h * 0.68, 24, caption);
}

// A button of the tree, plain or highlighted; a branch button carries a knot on its left, the
// first one where the thread from the top column arrives.
void PaintTreeButton(cairo_t* cr, int w, int h, bool lit, bool branch, bool first) {
  const double left = branch ? 22 : 4;
  RoundedRectangle(cr, left, 5, w - left - 4, h - 10, (h - 10) / 2.0);
  // The highlighted label is drawn in the red text colour: a pale button keeps it readable.
  const Rgba fill = lit ? Rgba{1.0, 0.93, 0.78, 0.97} : Rgba{0.12, 0.18, 0.38, 0.90};
  const Rgba line = lit ? Rgba{0.95, 0.55, 0.30, 1} : Rgba{1, 1, 1, 0.95};
  FillAndOutline(cr, fill, line, 2);
  if (!branch) return;
  cairo_set_source_rgba(cr, 0.95, 0.75, 0.40, 1);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, first ? 0 : 10, h / 2.0);
  cairo_line_to(cr, left, h / 2.0);
  cairo_move_to(cr, 10, 0);
  cairo_line_to(cr, 10, first ? h / 2.0 : h);
  cairo_stroke(cr);
  cairo_arc(cr, 10, h / 2.0, 4, 0, 2 * kPi);
  cairo_fill(cr);
}

// The staff roll's backdrop: a dark indigo cloth with its threads, quiet enough for white text.
void PaintRollCloth(cairo_t* cr, int w, int h) {
  VerticalGradient(cr, 0, 0, w, h, 0.05, 0.05, 0.14, 0.10, 0.06, 0.18);
  cairo_set_line_width(cr, 1);
  for (int x = 0; x < w; x += 8) {
    cairo_set_source_rgba(cr, 0.35, 0.40, 0.75, x % 32 == 0 ? 0.22 : 0.08);
    cairo_move_to(cr, x + 0.5, 0);
    cairo_line_to(cr, x + 0.5, h);
    cairo_stroke(cr);
  }
  for (int y = 0; y < h; y += 8) {
    cairo_set_source_rgba(cr, 0.75, 0.40, 0.45, y % 32 == 0 ? 0.18 : 0.06);
    cairo_move_to(cr, 0, y + 0.5);
    cairo_line_to(cr, w, y + 0.5);
    cairo_stroke(cr);
  }
}

// Centred text in the Japanese face, its baseline at `y`.
void JapaneseText(cairo_t* cr, double x, double y, double size, const char* text, double r = 1,
                  double g = 1, double b = 1) {
  cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text, &extents);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing, y);
  cairo_show_text(cr, text);
}

// The village map: the market's roofs on the right, the river bank on the left. Its two
// areas lie where the hit map paints them blue (the market) and red (the river).
struct MapRegion {
  double x, y, w, h;
};
constexpr MapRegion kMarket{450, 80, 290, 190};
constexpr MapRegion kRiver{40, 160, 300, 140};

void PaintVillageMap(cairo_t* cr, int w, int h, bool lit) {
  VerticalGradient(cr, 0, 0, w, h, 0.86, 0.80, 0.62, 0.76, 0.68, 0.50);
  const double boost = lit ? 1.25 : 1.0;
  // The river winding down the left side, with its bank.
  cairo_set_source_rgb(cr, 0.30 * boost, 0.52 * boost, 0.78 * boost);
  cairo_set_line_width(cr, 46);
  cairo_move_to(cr, 120, 0);
  cairo_curve_to(cr, 260, 180, 40, 320, 180, h);
  cairo_stroke(cr);
  // Roofs of the market.
  for (int i = 0; i < 6; ++i) {
    const double x = kMarket.x + 20 + (i % 3) * 90;
    const double y = kMarket.y + 20 + (i / 3) * 85;
    cairo_set_source_rgb(cr, std::min(1.0, 0.62 * boost), 0.28 * boost, 0.20 * boost);
    cairo_move_to(cr, x, y + 30);
    cairo_line_to(cr, x + 35, y);
    cairo_line_to(cr, x + 70, y + 30);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.90 * std::min(boost, 1.1), 0.84, 0.70);
    cairo_rectangle(cr, x + 8, y + 30, 54, 34);
    cairo_fill(cr);
  }
  // Paths from the weaver's hut at the bottom to both places.
  cairo_set_source_rgba(cr, 0.55, 0.42, 0.25, 0.8);
  cairo_set_line_width(cr, 8);
  cairo_move_to(cr, 420, 430);
  cairo_curve_to(cr, 420, 350, 560, 330, 590, 275);
  cairo_move_to(cr, 420, 430);
  cairo_curve_to(cr, 380, 330, 260, 320, 220, 300);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0.45, 0.30, 0.18);
  cairo_rectangle(cr, 390, 430, 60, 44);
  cairo_fill(cr);
  JapaneseText(cr, 420, 496, 16, "機織り小屋", 0.25, 0.16, 0.08);
  JapaneseText(cr, 595, 70, 20, "市場", 0.40, 0.18, 0.10);
  JapaneseText(cr, 110, 236, 20, "川辺", 0.10, 0.25, 0.45);
  JapaneseText(cr, 560, 36, 18, "寄る所を二つ選んでください", 0.30, 0.20, 0.10);
  if (lit) {
    for (const MapRegion& r : {kMarket, kRiver}) {
      RoundedRectangle(cr, r.x, r.y, r.w, r.h, 14);
      cairo_set_source_rgba(cr, 1.0, 0.85, 0.30, 0.9);
      cairo_set_line_width(cr, 6);
      cairo_stroke(cr);
    }
  }
}

// The map's areas as the engine reads them: blue for area 1, red for area 2; `only` draws
// one area in white as its highlight mask instead.
void PaintMapAreas(cairo_t* cr, int, int, int only) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  const MapRegion regions[] = {kMarket, kRiver};
  for (int area = 1; area <= 2; ++area) {
    if (only != 0 && only != area) continue;
    const MapRegion& r = regions[area - 1];
    if (only != 0) {
      cairo_set_source_rgb(cr, 1, 1, 1);
    } else if (area == 1) {
      cairo_set_source_rgb(cr, 0, 0, 1);
    } else {
      cairo_set_source_rgb(cr, 1, 0, 0);
    }
    RoundedRectangle(cr, r.x, r.y, r.w, r.h, 14);
    cairo_fill(cr);
  }
}

// A rounded panel with a centred caption, for the map's plates, rows and strip.
void PaintMapPanel(cairo_t* cr, int w, int h, bool lit, const char* caption) {
  RoundedRectangle(cr, 2, 2, w - 4, h - 4, 10);
  const Rgba fill = lit ? Rgba{1.0, 0.93, 0.78, 0.96} : Rgba{0.12, 0.16, 0.32, 0.88};
  FillAndOutline(cr, fill, {0.95, 0.70, 0.30, 1}, 2);
  if (caption != nullptr) JapaneseText(cr, w / 2.0, h / 2.0 + 7, 20, caption);
}

void PaintMapStrip(cairo_t* cr, int w, int h) {
  PaintMapPanel(cr, w, h, false, nullptr);
  JapaneseText(cr, 44, h / 2.0 + 5, 13, "ひとつめ", 0.95, 0.75, 0.40);
}

void PaintMapConfirm(cairo_t* cr, int, int) {
  RoundedRectangle(cr, 190, 140, 420, 300, 18);
  FillAndOutline(cr, {0.10, 0.12, 0.26, 0.94}, {0.95, 0.70, 0.30, 1}, 3);
  JapaneseText(cr, 400, 185, 20, "この二か所へ行きますか？");
  for (const double y : {212.0, 274.0}) {
    RoundedRectangle(cr, 250, y, 300, 36, 8);
    FillAndOutline(cr, {0.20, 0.24, 0.44, 1}, {0.60, 0.62, 0.80, 1}, 1);
  }
  JapaneseText(cr, 218, 236, 12, "1", 0.95, 0.75, 0.40);
  JapaneseText(cr, 218, 298, 12, "2", 0.95, 0.75, 0.40);
}

// The confirmation's buttons, opaque over the panel's colour.
void PaintMapButton(cairo_t* cr, int w, int h, bool lit, const char* caption) {
  cairo_set_source_rgb(cr, 0.10, 0.12, 0.26);
  cairo_paint(cr);
  RoundedRectangle(cr, 2, 2, w - 4, h - 4, 8);
  const Rgba fill = lit ? Rgba{0.95, 0.55, 0.30, 1} : Rgba{0.22, 0.28, 0.52, 1};
  FillAndOutline(cr, fill, {1, 1, 1, 0.9}, 1.5);
  JapaneseText(cr, w / 2.0, h / 2.0 + 6, 16, caption);
}

void PaintBadge(cairo_t* cr, int w, int h, const char* caption, Rgba fill) {
  RoundedRectangle(cr, 2, 2, w - 4, h - 4, h / 2.0 - 2);
  FillAndOutline(cr, fill, {1, 1, 1, 0.95}, 2);
  JapaneseText(cr, w / 2.0, h / 2.0 + 6, h * 0.42, caption);
}

// The status screen: the gauge's track, the rank's place and the calendar of 16 days in two
// columns of 8, each with room for the day's marker at its left and its result at its right.
void PaintStatusBase(cairo_t* cr, int w, int h) {
  VerticalGradient(cr, 0, 0, w, h, 0.93, 0.88, 0.76, 0.80, 0.72, 0.58);
  JapaneseText(cr, 400, 70, 34, "ツムギの暦", 0.30, 0.16, 0.10);
  JapaneseText(cr, 280, 222, 18, "評判", 0.30, 0.16, 0.10);
  JapaneseText(cr, 280, 286, 18, "腕前", 0.30, 0.16, 0.10);
  RoundedRectangle(cr, 312, 262, 432, 34, 6);
  FillAndOutline(cr, {0.25, 0.18, 0.12, 0.25}, {0.30, 0.16, 0.10, 1}, 1.5);
  JapaneseText(cr, 400, 350, 18, "十六日の暦", 0.30, 0.16, 0.10);
  for (int day = 1; day <= 16; ++day) {
    const double x = 30 + 368 * ((day - 1) / 8);
    const double y = 374 + 24 * ((day - 1) % 8);
    cairo_set_source_rgba(cr, 0.30, 0.16, 0.10, (day - 1) % 2 ? 0.10 : 0.18);
    cairo_rectangle(cr, x, y, 346, 24);
    cairo_fill(cr);
    char label[16];
    std::snprintf(label, sizeof label, "%d日目", day);
    JapaneseText(cr, x + 110, y + 18, 14, label, 0.25, 0.14, 0.08);
  }
}

void PaintTodayMark(cairo_t* cr, int, int h) {
  cairo_set_source_rgb(cr, 0.85, 0.25, 0.20);
  cairo_move_to(cr, 4, 3);
  cairo_line_to(cr, 20, h / 2.0);
  cairo_line_to(cr, 4, h - 3);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void PaintResultMark(cairo_t* cr, int w, int h, const char* glyph, Rgba colour) {
  cairo_arc(cr, w / 2.0, h / 2.0, h / 2.0 - 1, 0, 2 * kPi);
  FillAndOutline(cr, colour, {1, 1, 1, 1}, 1.5);
  JapaneseText(cr, w / 2.0, h / 2.0 + 5, 13, glyph);
}

void PaintGaugeStep(cairo_t* cr, int w, int h) {
  RoundedRectangle(cr, 1, 1, w - 2, h - 2, 3);
  FillAndOutline(cr, {0.90, 0.45, 0.25, 1}, {0.55, 0.20, 0.10, 1}, 1);
}

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(argc == 2 ? stdout : stderr,
                 "usage: generate_art OUT_DIR\n"
                 "Draws the demo game's pictures as PNG files into OUT_DIR/opaque, separate,\n"
                 "stacked and side, one folder per mask layout, and the frames of the\n"
                 "animation and the movie into OUT_DIR/frames and OUT_DIR/movie.\n");
    return argc == 2 ? 0 : 2;
  }
  const std::filesystem::path out = argv[1];
  for (const char* folder : {"opaque", "separate", "stacked", "side", "frames/OP01", "movie"}) {
    std::filesystem::create_directories(out / folder);
  }
  const Character tsumugi{{0.20, 0.12, 0.10}, {0.75, 0.22, 0.30}, true, true, false};
  const Character tsumugi_calm{{0.20, 0.12, 0.10}, {0.75, 0.22, 0.30}, false, true, false};
  const Character grandmother{{0.78, 0.78, 0.80}, {0.30, 0.32, 0.45}, false, true, true};

  struct Job {
    const char* path;
    int width;
    int height;
    Painter paint;
  };
  const Job jobs[] = {
      {"opaque/BG01.png", 800, 600, PaintRoom},
      {"opaque/BG02.png", 800, 600, [](cairo_t* cr, int w, int h) { PaintSky(cr, w, h); }},
      {"opaque/BGA1.png", 800, 600, [](cairo_t* cr, int w, int h) { PaintSky(cr, w, h, 0); }},
      {"opaque/BGA2.png", 800, 600, [](cairo_t* cr, int w, int h) { PaintSky(cr, w, h, 30); }},
      {"opaque/BGA3.png", 800, 600, [](cairo_t* cr, int w, int h) { PaintSky(cr, w, h, 60); }},
      {"opaque/TALL01.png", 800, 1400, PaintTallTree},
      {"side/MARK01.png", 56, 56, PaintQuestionMark},
      {"opaque/BG03.png", 800, 600, PaintNight},
      {"opaque/sys_tw1.png", 760, 170, PaintTintMask},
      {"opaque/sys_gaiji.png", 24, 24, PaintGaiji},
      {"opaque/sys_cfg.png", 800, 600,
       [](cairo_t* cr, int w, int h) { PaintConfigScreen(cr, w, h, false); }},
      {"opaque/sys_cfg2.png", 800, 600,
       [](cairo_t* cr, int w, int h) { PaintConfigScreen(cr, w, h, true); }},
      {"side/sys_cfgknob.png", 20, 24, PaintKnob},
      {"side/sys_cfgauto.png", 16, 24, PaintKnob},
      {"opaque/MAP01.png", 800, 600,
       [](cairo_t* cr, int w, int h) { PaintMapRoom(cr, w, h, false); }},
      {"opaque/MAP01P.png", 800, 600,
       [](cairo_t* cr, int w, int h) { PaintMapRoom(cr, w, h, true); }},
      {"separate/B01A.png", 300, 500,
       [&](cairo_t* cr, int w, int h) { PaintCharacter(cr, w, h, tsumugi); }},
      {"separate/B01B.png", 300, 500,
       [&](cairo_t* cr, int w, int h) { PaintCharacter(cr, w, h, tsumugi_calm); }},
      {"separate/B02A.png", 300, 500,
       [&](cairo_t* cr, int w, int h) { PaintCharacter(cr, w, h, grandmother); }},
      {"side/OV01.png", 800, 600, PaintPetals},
      {"side/PT01.png", 120, 160, PaintVase},
      {"stacked/sys_tw.png", 760, 170, PaintWindowSkin},
      {"stacked/sys_np.png", 200, 34, PaintNamePlate},
      {"stacked/sys_sw.png", 480, 44,
       [](cairo_t* cr, int w, int h) { PaintPlate(cr, w, h, false); }},
      {"stacked/sys_sw2.png", 480, 44,
       [](cairo_t* cr, int w, int h) { PaintPlate(cr, w, h, true); }},
      {"stacked/sys_sww.png", 680, 44,
       [](cairo_t* cr, int w, int h) { PaintPlate(cr, w, h, false); }},
      {"stacked/sys_sww2.png", 680, 44,
       [](cairo_t* cr, int w, int h) { PaintPlate(cr, w, h, true); }},
      {"stacked/sys_clickw.png", 8 * 24, 24,
       [](cairo_t* cr, int w, int h) { PaintClickWait(cr, w, h, 8); }},
      {"stacked/sys_qbtn1.png", kQuickButtonStripWidth, 22,
       [](cairo_t* cr, int w, int h) { PaintQuickButtons(cr, w, h, 0); }},
      {"stacked/sys_qbtn1_om.png", kQuickButtonStripWidth, 22,
       [](cairo_t* cr, int w, int h) { PaintQuickButtons(cr, w, h, 1); }},
      {"stacked/sys_qbtn1_on.png", kQuickButtonStripWidth, 22,
       [](cairo_t* cr, int w, int h) { PaintQuickButtons(cr, w, h, 2); }},
      {"stacked/sys_bl_VR1.png", 24, 20,
       [](cairo_t* cr, int w, int h) { PaintVoiceMark(cr, w, h, false); }},
      {"stacked/sys_bl_VR2.png", 24, 20,
       [](cairo_t* cr, int w, int h) { PaintVoiceMark(cr, w, h, true); }},
      {"side/sys_bl_bar.png", 40, 440, PaintLogBar},
      {"side/sys_bl_cur.png", 24, 40, PaintLogThumb},
      {"side/sys_bl_up1.png", 32, 24,
       [](cairo_t* cr, int w, int h) { PaintLogArrow(cr, w, h, true, false); }},
      {"side/sys_bl_up2.png", 32, 24,
       [](cairo_t* cr, int w, int h) { PaintLogArrow(cr, w, h, true, true); }},
      {"side/sys_bl_down1.png", 32, 24,
       [](cairo_t* cr, int w, int h) { PaintLogArrow(cr, w, h, false, false); }},
      {"side/sys_bl_down2.png", 32, 24,
       [](cairo_t* cr, int w, int h) { PaintLogArrow(cr, w, h, false, true); }},
      {"stacked/tree_base.png", 800, 296, PaintTreeBase},
      {"stacked/treelv1.png", 300, 48,
       [](cairo_t* cr, int w, int h) { PaintTreeHeading(cr, w, h, "物語の分岐"); }},
      {"stacked/tree1a.png", 280, 46,
       [](cairo_t* cr, int w, int h) { PaintTreeButton(cr, w, h, false, false, false); }},
      {"stacked/tree1b.png", 280, 46,
       [](cairo_t* cr, int w, int h) { PaintTreeButton(cr, w, h, true, false, false); }},
      {"stacked/tree2a.png", 330, 46,
       [](cairo_t* cr, int w, int h) { PaintTreeButton(cr, w, h, false, true, true); }},
      {"stacked/tree2b.png", 330, 46,
       [](cairo_t* cr, int w, int h) { PaintTreeButton(cr, w, h, true, true, true); }},
      {"stacked/tree3a.png", 330, 46,
       [](cairo_t* cr, int w, int h) { PaintTreeButton(cr, w, h, false, true, false); }},
      {"stacked/tree3b.png", 330, 46,
       [](cairo_t* cr, int w, int h) { PaintTreeButton(cr, w, h, true, true, false); }},
      {"opaque/ROLL01.png", 800, 600, PaintRollCloth},
      {"side/sys_autobar.png", 20, 124, PaintAutoBar},
      {"opaque/sys_gallery.png", 800, 600,
       [](cairo_t* cr, int w, int h) { PaintGallery(cr, w, h, false); }},
      {"opaque/sys_gallery2.png", 800, 600,
       [](cairo_t* cr, int w, int h) { PaintGallery(cr, w, h, true); }},
      {"side/sys_gallock.png", kThumbW, kThumbH, PaintGalleryLock},
      {"side/sys_galnum.png", kDigitW, 10 * kDigitH, PaintPercentDigits},
      {"opaque/sys_music.png", 800, 600,
       [](cairo_t* cr, int w, int h) { PaintMusicRoom(cr, w, h, false); }},
      {"opaque/sys_music2.png", 800, 600,
       [](cairo_t* cr, int w, int h) { PaintMusicRoom(cr, w, h, true); }},
      {"side/sys_auto.png", 12, 8, PaintAutoMark},
      {"opaque/ss_kaiso.png", 800, 600,
       [](cairo_t* cr, int w, int h) { PaintRecollection(cr, w, h, false); }},
      {"opaque/ss_kaiso2.png", 800, 600,
       [](cairo_t* cr, int w, int h) { PaintRecollection(cr, w, h, true); }},
      {"opaque/ss_kaiso_p.png", 56, 2 * 58, PaintSectionTabs},
      // The village map of @map and its pieces.
      {"opaque/tr_base1a.png", 800, 600,
       [](cairo_t* cr, int w, int h) { PaintVillageMap(cr, w, h, false); }},
      {"opaque/tr_base1b.png", 800, 600,
       [](cairo_t* cr, int w, int h) { PaintVillageMap(cr, w, h, true); }},
      {"opaque/tr_hitmap.png", 800, 600,
       [](cairo_t* cr, int w, int h) { PaintMapAreas(cr, w, h, 0); }},
      {"opaque/tr_mask11.png", 800, 600,
       [](cairo_t* cr, int w, int h) { PaintMapAreas(cr, w, h, 1); }},
      {"opaque/tr_mask12.png", 800, 600,
       [](cairo_t* cr, int w, int h) { PaintMapAreas(cr, w, h, 2); }},
      {"stacked/tr_rank1.png", 200, 60,
       [](cairo_t* cr, int w, int h) { PaintBadge(cr, w, h, "見習い", {0.45, 0.30, 0.15, 0.9}); }},
      {"stacked/tr_sel1.png", 120, 40,
       [](cairo_t* cr, int w, int h) { PaintMapPanel(cr, w, h, false, "市場"); }},
      {"stacked/tr_sel2.png", 120, 40,
       [](cairo_t* cr, int w, int h) { PaintMapPanel(cr, w, h, false, "川辺"); }},
      {"stacked/tr_sel.png", 236, 45,
       [](cairo_t* cr, int w, int h) { PaintMapPanel(cr, w, h, false, nullptr); }},
      {"stacked/tr_sel_om.png", 236, 45,
       [](cairo_t* cr, int w, int h) { PaintMapPanel(cr, w, h, true, nullptr); }},
      {"stacked/tr_choice.png", 372, 44, PaintMapStrip},
      {"stacked/tr_confirm.png", 800, 600, PaintMapConfirm},
      {"opaque/tr_ok.png", 128, 32,
       [](cairo_t* cr, int w, int h) { PaintMapButton(cr, w, h, false, "決定"); }},
      {"opaque/tr_ok_om.png", 128, 32,
       [](cairo_t* cr, int w, int h) { PaintMapButton(cr, w, h, true, "決定"); }},
      {"opaque/tr_ret.png", 128, 32,
       [](cairo_t* cr, int w, int h) { PaintMapButton(cr, w, h, false, "もどる"); }},
      {"opaque/tr_ret_om.png", 128, 32,
       [](cairo_t* cr, int w, int h) { PaintMapButton(cr, w, h, true, "もどる"); }},
      // The status screen and the day counter.
      {"opaque/st_base.png", 800, 600, PaintStatusBase},
      {"stacked/st_today.png", 24, 24, PaintTodayMark},
      {"stacked/st_gage.png", 12, 30, PaintGaugeStep},
      {"stacked/st_rank1.png", 220, 64,
       [](cairo_t* cr, int w, int h) { PaintBadge(cr, w, h, "見習い", {0.45, 0.30, 0.15, 0.9}); }},
      {"stacked/st_wnr01.png", 24, 24,
       [](cairo_t* cr, int w, int h) { PaintResultMark(cr, w, h, "糸", {0.85, 0.30, 0.30, 1}); }},
      {"stacked/st_wnr02.png", 24, 24,
       [](cairo_t* cr, int w, int h) { PaintResultMark(cr, w, h, "藍", {0.20, 0.25, 0.60, 1}); }},
      {"stacked/st_wnr03.png", 24, 24,
       [](cairo_t* cr, int w, int h) { PaintResultMark(cr, w, h, "水", {0.25, 0.60, 0.80, 1}); }},
      {"stacked/st_wnr04.png", 24, 24,
       [](cairo_t* cr, int w, int h) { PaintResultMark(cr, w, h, "花", {0.90, 0.50, 0.65, 1}); }},
      {"stacked/day01.png", 120, 40,
       [](cairo_t* cr, int w, int h) { PaintBadge(cr, w, h, "一日目", {0.30, 0.12, 0.20, 0.88}); }},
  };
  int written = 0;
  for (const Job& job : jobs) {
    if (!Draw(out / job.path, job.width, job.height, job.paint)) return 1;
    ++written;
  }
  // The frames of the animation and of the movie, numbered in their own folders.
  constexpr int kShuttleFrames = 24;
  constexpr int kClothFrames = 50;
  for (int i = 0; i < kShuttleFrames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frames/OP01/%03d.png", i);
    const auto paint = [i](cairo_t* cr, int w, int h) {
      PaintShuttle(cr, w, h, i, kShuttleFrames);
    };
    if (!Draw(out / name, 320, 160, paint)) return 1;
    ++written;
  }
  for (int i = 0; i < kClothFrames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "movie/%03d.png", i);
    if (!Draw(out / name, 320, 240, [i](cairo_t* cr, int w, int h) { PaintCloth(cr, w, h, i); })) {
      return 1;
    }
    ++written;
  }
  std::printf("generate_art: %d pictures in %s\n", written, out.c_str());
  return 0;
}
