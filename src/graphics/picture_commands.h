#pragma once
// The picture commands of scripts. Each handler gets the text after its command word and
// returns the dispatch result.

#include <string_view>

namespace tsumugi {

class TForm1;

int CmdGra(TForm1& f, char* args);        // background A…, sprite B… (L/R), colour fill S…
int CmdGrb(TForm1& f, char* args);        // @gra that leaves the change unpresented
int CmdBg(TForm1& f, char* args);         // background, colour fill or "#" composite
int CmdSpr(TForm1& f, char* args);        // a sprite slot list; @char is the same
int CmdClrb(TForm1& f, char* args);       // clears the left, right or every sprite
int CmdOvr(TForm1& f, char* args);        // sets or (OFF) removes the overlay
int CmdFix(TForm1& f, char* args);        // takes the screen as it is as the scene
int CmdPartsload(TForm1& f, char* args);  // parts pictures for @ptset and the choices
int CmdPtset(TForm1& f, char* args);      // a rectangle of the parts, aqua transparent
int CmdDirect(TForm1& f, char* args);     // a picture straight onto the screen for a while
int CmdWipeset(TForm1& f, char* args);    // the mask of the mask wipe
int CmdFadein(TForm1& f, char* args);     // presents with the fade at speed N
int CmdFadeout(TForm1& f, char* args);    // fades to black at speed N

// After the [clrb] tag ran @clrb's handler: a tag without a transition of its own shows the
// change with the number the runner computed last.
void PresentClearTag(TForm1& f, std::string_view args);

}  // namespace tsumugi
