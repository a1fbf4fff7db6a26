#pragma once
// The scene over the engine object: backgrounds, sprites and the overlay are composed into the
// scene buffer, filtered, laid under the message window and shown with a transition.

#include <string>
#include <string_view>

namespace tsumugi {

class TForm1;
struct Picture;

// Start-up: the default sprite layouts, no background or sprites, and the presets of
// `_sprset` and `_bgset` (rendering the exported composites of `_bgset` into BMP/).
void InitialiseLayers(TForm1& f);

// Centres 400; 250, 550; 200, 400, 600; 100, 300, 500, 700 and every top edge 0.
void SetDefaultSpriteLayouts(TForm1& f);

// A new background: "#" + a `_bgset` composite, "S" + a colour, or a picture name.
void SetBackground(TForm1& f, std::string_view name);

// LoadPicture for a name a script gave: one that no archive holds is told to authors.
bool LoadScriptPicture(TForm1& f, std::string_view name, Picture& out);

// Loads a background form into `bitmap`; true when the picture or composite was not found,
// leaving `bitmap` as it was.
bool LoadBackground(TForm1& f, std::string_view name, Picture& bitmap);

// Sets the sprite slots from a slot list and caches their pictures; returns the transition
// the list ends with (1 when it names none, 0 when it clears every slot).
int ParseSpriteState(TForm1& f, std::string_view text);

// No sprites at all.
void ClearSprites(TForm1& f);

// The sprite slots as the sprite state string (what saves store), after a change to them.
void StoreSpriteState(TForm1& f, int count);

// Notes the scene and the line that set it for the script editor.
void RecordEditorScene(TForm1& f);

// Rebuilds the scene buffer from the layer state.
void ComposeScene(TForm1& f);

// Applies the colour filter S011 to the scene buffer.
void ApplySceneFilter(TForm1& f);

// Composes the scene, rebuilds the display over it and shows it with transition n; 0 does
// nothing at all.
void PresentScene(TForm1& f, int n);

// After a saved game was loaded: the background, overlay and sprites from their names. The
// caller presents.
void RestoreLayers(TForm1& f);

// Loads the overlay picture; false (and no overlay) when it is missing.
bool LoadOverlay(TForm1& f, std::string_view name);

// Draws the cached sprites of the slots in their layout onto the scene buffer.
void DrawSprites(TForm1& f);

// Cuts a name to the fields saves hold.
std::string LayerNameField(std::string_view name, std::size_t length);

}  // namespace tsumugi
