#pragma once
// The lists that tie play to the viewer: the gallery's pictures (a picture's number is its place
// in the list) and the scenes with their scene flags. Showing a listed picture sets its
// picture-seen bit and loading a listed scene sets its flag; both sets live in save0.dat.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tsumugi {

class TForm1;

struct UnlockLists {
  std::vector<std::string> pictures;                     // upper case, in gallery order
  std::unordered_map<std::string, int> picture_numbers;  // each name's first number
  int second_gallery_offset = 0;    // where a second gallery's pictures start counting
  std::vector<std::string> scenes;  // upper case
  std::vector<int> scene_flags;     // the flag each scene sets

  void AddPicture(std::string name);
  void AddScene(std::string name, int flag);
  // The picture's number, or -1 when the gallery does not list it.
  int PictureNumber(const std::string& upper_name) const;
};

// A picture loaded into the screen by name.
void NotePictureShown(TForm1& f, std::string_view name);
// A script loaded by name (upper case), in any mode.
void NoteSceneLoaded(TForm1& f, std::string_view upper_name);
// `@cgfull`: every listed picture counts as seen.
void MarkEveryPictureSeen(TForm1& f);

}  // namespace tsumugi
