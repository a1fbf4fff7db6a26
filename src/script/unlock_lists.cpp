/*
 * Turns picture and script names into numbers and flags, and sets the matching bits in the
 * variables when a listed picture is shown or a listed scene is loaded.
 */
#include "script/unlock_lists.h"

#include "core/text_compare.h"
#include "engine/form.h"

namespace tsumugi {

void UnlockLists::AddPicture(std::string name) {
  // Must run before the push, while the size is still this picture's number and name has not been
  // moved away. A repeated name keeps its first number.
  picture_numbers.try_emplace(name, static_cast<int>(pictures.size()));
  pictures.push_back(std::move(name));
}

void UnlockLists::AddScene(std::string name, int flag) {
  scenes.push_back(std::move(name));
  // The two vectors grow together, since NoteSceneLoaded uses one index for both.
  scene_flags.push_back(flag);
}

int UnlockLists::PictureNumber(const std::string& upper_name) const {
  const auto found = picture_numbers.find(upper_name);
  return found != picture_numbers.end() ? found->second : -1;
}

void NotePictureShown(TForm1& f, std::string_view name) {
  const int number = f.unlocks.PictureNumber(UpperCaseSjis(name));
  if (number >= 0) f.vars.picture_seen.Set(number);
}

void NoteSceneLoaded(TForm1& f, std::string_view upper_name) {
  const std::vector<std::string>& scenes = f.unlocks.scenes;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    // The comparison is exact, and only the first match sets its flag.
    if (scenes[i] == upper_name) {
      f.vars.E.Set(f.unlocks.scene_flags[i]);
      return;
    }
  }
}

void MarkEveryPictureSeen(TForm1& f) {
  for (std::size_t n = 0; n < f.unlocks.pictures.size(); ++n) {
    f.vars.picture_seen.Set(static_cast<std::int64_t>(n));
  }
}

}  // namespace tsumugi
