// tsumugi-tool picture: converts a PNG file into a packed picture.

#include <cstdio>

#include "command_line.h"
#include "commands.h"
#include "picture_conversion.h"
#include "platform/files.h"

namespace tsumugi::tool {

// The layout words here are matched by ParseMaskLayout and repeated in RunPicture's error for a
// bad --mask, so a new layout has to be added in all three places.
const char kPictureHelp[] =
    "usage: tsumugi-tool picture IN.png -o OUT [--mask side|stacked|separate]\n"
    "\n"
    "Converts a PNG file (any colour type or bit depth) into a packed picture, the lossless\n"
    "format of the picture archives kv_gra.kvl, kv_gra2.kvl and kv_gra3.kvl, and prints how\n"
    "small it became. pack does the same for every .png file it is given.\n"
    "\n"
    "  -o, --output OUT  the packed picture to write\n"
    "  --mask LAYOUT     keep the PNG's alpha as a mask picture, laid out as:\n"
    "                      side      beside the colour: width doubled, mask on the right\n"
    "                                (background parts, buttons, sprites of TACHI_TYPE 1)\n"
    "                      stacked   below the colour: height doubled, mask at the bottom\n"
    "                                (message window pieces and other fixed interface parts)\n"
    "                      separate  a second file named like OUT with its first character\n"
    "                                replaced by M (sprites of TACHI_TYPE 0)\n"
    "                    without --mask the alpha is dropped, with a warning when the PNG\n"
    "                    has transparent pixels\n"
    "\n"
    "examples:\n"
    "  tsumugi-tool picture art/A012.png -o build/A012\n"
    "  tsumugi-tool picture art/B012.png -o build/B012 --mask separate   (also build/M012)\n"
    "  tsumugi-tool picture ui/sys_win.png -o build/sys_win --mask stacked\n";

namespace {

constexpr const char kCommand[] = "picture";
constexpr OptionSpec kOptions[] = {
    {"--output", "-o", true},
    {"--mask", nullptr, true},
};

// Folds ASCII letters only; other bytes, such as those of a multi-byte UTF-8 character, have to
// match exactly. Names of different length are never equal, which also keeps b[i] within range.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
           std::string& error) {
  if (WriteFileAtomically(
          path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    return true;
  }
  error = path.string() + ": cannot be written";
  return false;
}

}  // namespace

// Arguments are checked in full before the PNG is read, and both pictures are packed before the
// first file is written, so a bad option or a picture that cannot be packed leaves no output
// behind. Wrong usage ends in UsageError, trouble with the files or the picture in Failure.
int RunPicture(const CommandArgs& args) {
  ParsedArgs parsed;
  std::string error;
  if (!ParseArgs(args, kOptions, parsed, error)) return UsageError(kCommand, error);
  if (parsed.operands.size() != 1) {
    return UsageError(kCommand,
                      parsed.operands.empty() ? "no PNG file given" : "give exactly one PNG file");
  }
  if (parsed.Value("--output").empty()) return UsageError(kCommand, "no output given (-o OUT)");
  MaskLayout layout = MaskLayout::kNone;
  if (parsed.Has("--mask")) {
    const std::optional<MaskLayout> asked = ParseMaskLayout(parsed.Value("--mask"));
    if (!asked) return UsageError(kCommand, "--mask takes side, stacked or separate");
    layout = *asked;
  }
  const std::filesystem::path input = parsed.operands[0];
  const std::filesystem::path output = parsed.Value("--output");
  std::filesystem::path mask_output;
  // mask_output stays empty for the other layouts, and that emptiness later decides whether a
  // second file is written and named in the summary. For build/B012 it becomes build/M012.
  if (layout == MaskLayout::kSeparate) {
    const std::string name = output.filename().string();
    mask_output = output.parent_path() / MaskNameOf(name, false);
    // M012 gives M012, and m012 also gives M012, which is the same file where the file system
    // ignores case; writing the mask would then replace the colour picture.
    if (SameIgnoringCase(mask_output.filename().string(), name)) {
      return UsageError(kCommand, "the output name " + name +
                                      " already begins with M, so its mask would have the "
                                      "same name");
    }
  }

  const std::optional<PngPicture> png = ReadPng(input, &error);
  if (!png) return Failure(kCommand, error);
  Picture laid_out;
  std::vector<std::uint8_t> packed;
  std::vector<std::uint8_t> packed_mask;
  // The chain stops at the first step that fails, so error holds that step's message. The mask is
  // packed on its own only for separate; side and stacked already carry it inside laid_out.
  if (!LayOutPicture(*png, layout, laid_out, error) || !PackPicture(laid_out, packed, error) ||
      (layout == MaskLayout::kSeparate && !PackPicture(MaskPictureOf(*png), packed_mask, error))) {
    return Failure(kCommand, input.string() + ": " + error);
  }
  // The warning waits until packing has succeeded and does not change the exit status.
  if (const std::string warning = AlphaWarning(*png, layout); !warning.empty()) {
    Warn(kCommand, input.string() + ": " + warning);
  }
  if (!Write(output, packed, error)) return Failure(kCommand, error);
  if (!mask_output.empty() && !Write(mask_output, packed_mask, error)) {
    return Failure(kCommand, error);
  }

  // A separate mask has as many pixels as the colour, so the raw size is doubled: 100x50 gives
  // 15000 bytes, 30000 with the mask. For side and stacked, laid_out is already twice as large.
  const std::uint64_t raw = laid_out.pixels.size() * (packed_mask.empty() ? 1 : 2);
  const std::uint64_t stored = packed.size() + packed_mask.size();
  std::printf("%s: %dx%d, %llu bytes of pixels packed into %llu (%.1f%%): %s%s%s\n",
              input.string().c_str(), png->picture.width, png->picture.height,
              static_cast<unsigned long long>(raw), static_cast<unsigned long long>(stored),
              100.0 * static_cast<double>(stored) / static_cast<double>(raw),
              output.string().c_str(), mask_output.empty() ? "" : " and ",
              mask_output.string().c_str());
  return kExitOk;
}

}  // namespace tsumugi::tool
