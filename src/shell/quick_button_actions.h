#pragma once
// What the quick buttons do when clicked, or pressed through their keys.

namespace tsumugi {

class TForm1;

// Acts on the hovered button; false when none is hovered (the click goes on to the story).
// Not during a selection tree or click map, nor on the map; the rewind's clicks are its own.
bool ClickQuickButton(TForm1& f);
// The keyboard's way to button n: the same refusals as hovering it, then its click.
bool PressQuickButton(TForm1& f, int n);

}  // namespace tsumugi
