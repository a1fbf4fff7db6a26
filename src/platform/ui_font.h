#pragma once
// The font of the menus and dialogs: a Japanese outline font found through fontconfig, rendered
// into ImGui's atlas with Latin and the characters that the engine's captions, menus, messages
// and the player's typing bring (the atlas is rebuilt when a new one shows up).

#include <imgui.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tsumugi {

class MappedFile;

struct FontFile {
  std::string path;
  int index = 0;  // face within a collection
};

// IPA Gothic when installed, else any font that covers kana and kanji; nothing without one.
std::optional<FontFile> FindJapaneseFont();

class UiFont {
 public:
  UiFont(std::optional<FontFile> file, float pixel_size);
  ~UiFont();

  // Remembers the characters of `utf8` that the atlas lacks, so the next Build adds them.
  void NoteText(std::string_view utf8);
  bool NeedsBuild() const { return needs_build_; }
  // Fills `atlas` anew. Without a usable font file ImGui's own (Latin only) font is used.
  void Build(ImFontAtlas& atlas);
  float PixelSize() const { return pixel_size_; }

 private:
  std::optional<FontFile> file_;
  std::unique_ptr<MappedFile> data_;  // the file's bytes; the atlas reads them while building
                                      // and must not outlive them
  float pixel_size_;
  ImFont* font_ = nullptr;
  std::unordered_set<unsigned int> seen_;
  std::vector<ImWchar> extra_;
  ImVector<ImWchar> ranges_;  // must outlive the build that uses it
  bool needs_build_ = true;
};

}  // namespace tsumugi
