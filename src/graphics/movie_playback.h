#pragma once
// `@movie`: a movie file of the game folder played over the game screen with its sound. The
// command returns at once; the frame loop shows the frames, the timer counts the tag down and
// ends the movie when it has played, and a click ends it once the tag has reached 1.

#include <filesystem>
#include <optional>
#include <string_view>

namespace tsumugi {

class TForm1;

int CmdMovie(TForm1& f, char* args);

// The file a script's movie name stands for: the name joined to the game folder. Nothing for
// an empty or absolute name, one with a ".." part, or one that leads out of the folder.
std::optional<std::filesystem::path> MoviePath(const std::filesystem::path& game_dir,
                                               std::string_view name_sjis);

bool MovieShown(const TForm1& f);
// The frame loop's pass: the frame due now on the screen, the sound fed.
void MoviePass(TForm1& f);
// The timer's step; true while a movie is shown (the tick does nothing else then).
bool MovieTick(TForm1& f);
// A click on the movie ends it once its tag has counted down to 1.
void MovieClick(TForm1& f);

}  // namespace tsumugi
