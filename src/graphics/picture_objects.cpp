// `@obj_`: 32 freely placed picture objects (colour over mask), drawn onto the screen, into
// the display buffer, or into a back buffer shown at once.

#include <string>
#include <vector>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "graphics/blend.h"
#include "graphics/picture_args.h"
#include "graphics/screen_effects.h"
#include "image/picture_copy.h"
#include "image/picture_loader.h"
#include "script/command_table.h"
#include "script/script_values.h"

namespace tsumugi {
namespace {

struct ObjectArgs {
  std::vector<std::string> fields;
  TForm1& f;

  bool Has(std::size_t i) const { return i < fields.size() && !fields[i].empty(); }
  int Number(std::size_t i) const { return Has(i) ? EvaluateScriptExpression(f, fields[i]) : 0; }
  // The slot of field 0 when it is one of the 32; objects past them are refused.
  PictureObject* Slot() const {
    const int n = Number(0);
    if (n < 0 || n >= kObjectSlots) return nullptr;
    return &f.effects.objects[static_cast<std::size_t>(n)];
  }
};

// The object blended over the area of `base` at (x, y), in the object's work picture. Only the
// whole 8-byte groups of a row are blended, as the mask draw of objects always did.
const Picture& BlendObject(PictureObject& object, const Picture& base, int x, int y) {
  Picture& work = object.work;
  CopyArea(base, {x, y, work.width, work.height}, work, 0, 0);
  const int half = work.height;
  const std::size_t bytes = static_cast<std::size_t>(work.width) * 3 / 8 * 8;
  for (int r = 0; r < half; ++r) {
    BlendMasked(work.Row(r), object.picture.Row(r), object.picture.Row(half + r), work.Row(r),
                bytes, ZeroMaskGroups::kKeepBase);
  }
  object.x = x;
  object.y = y;
  return work;
}

void Place(const Picture& from, Picture& to, int x, int y) {
  CopyArea(from, {0, 0, from.width, from.height}, to, x, y);
}

void Load(const ObjectArgs& a) {
  PictureObject* object = a.Slot();
  if (object == nullptr || !a.Has(1)) return;
  Picture loaded;
  if (!LoadPicture(a.f.archives, a.fields[1], loaded)) return;
  object->picture = std::move(loaded);
  object->work = Picture(object->picture.width, object->picture.height / 2);
  object->name = a.fields[1];
  object->used = true;
}

void Draw(const ObjectArgs& a, ObjectWord word) {
  TForm1& f = a.f;
  RestartFrameClock(f);
  PictureObject* object = a.Slot();
  if (object != nullptr && object->used) {
    const int x = a.Number(1);
    const int y = a.Number(2);
    if (word == ObjectWord::kEra) {
      // Puts the display's own pixels under the object back on the screen.
      Picture& work = object->work;
      CopyArea(f.screens.display, {x, y, work.width, work.height}, work, 0, 0);
      Place(work, f.PB, x, y);
    } else {
      const Picture& work = BlendObject(*object, f.screens.display, x, y);
      Place(work, f.PB, x, y);
      if (word == ObjectWord::kFix) Place(work, f.screens.display, x, y);
    }
    InvalidateScreen(f);
  }
  if (a.Has(3)) WaitFrameSlot(f, a.Number(3));
}

}  // namespace

int CmdObj(TForm1& f, char*) {
  // The dispatcher drops the byte after "obj_", the first letter of the word.
  std::optional<ObjectCommand> command = ScanObjectCommand(CurrentCommandText(f).substr(4));
  if (!command) return kGoOn;
  const ObjectArgs a{std::move(command->fields), f};
  ScreenEffects& e = f.effects;
  switch (command->word) {
    case ObjectWord::kLoad:
      Load(a);
      break;
    case ObjectWord::kDel:
      if (PictureObject* object = a.Slot()) *object = PictureObject();
      break;
    case ObjectWord::kSet:
    case ObjectWord::kEra:
    case ObjectWord::kFix:
      Draw(a, command->word);
      break;
    case ObjectWord::kMake:
      if (!e.object_back) {
        Picture loaded;
        if (a.Has(0) && LoadPicture(f.archives, a.fields[0], loaded)) {
          Place(loaded, f.screens.display, 0, 0);
        }
        e.object_back = f.screens.display;
        RestartFrameClock(f);
      }
      break;
    case ObjectWord::kReset:
      if (e.object_back) {
        RestartFrameClock(f);
        *e.object_back = f.screens.display;
      }
      break;
    case ObjectWord::kBackSet:
      if (PictureObject* object = a.Slot(); e.object_back && object != nullptr && object->used) {
        const int x = a.Number(1);
        const int y = a.Number(2);
        Place(BlendObject(*object, *e.object_back, x, y), *e.object_back, x, y);
      }
      break;
    case ObjectWord::kShow:
      if (e.object_back) ShowPicture(f, *e.object_back);
      break;
    case ObjectWord::kEnd:
      if (e.object_back) {
        f.screens.display = std::move(*e.object_back);
        e.object_back.reset();
      }
      break;
  }
  return kGoOn;
}

}  // namespace tsumugi
