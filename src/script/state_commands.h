#pragma once
// Commands that change the game's state: strings, titles, the resume point, novel mode, the
// variable resets, the clear counter and the read marks.

namespace tsumugi {

class TForm1;

int CmdString(TForm1& f, char* args);
int CmdTitle(TForm1& f, char* args);
int CmdBackto(TForm1& f, char* args);
int CmdMode(TForm1& f, char* args);
int CmdTwSet(TForm1& f, char* args);
int CmdGameinit(TForm1& f, char* args);
int CmdRec(TForm1& f, char* args);
int CmdCgfull(TForm1& f, char* args);
int CmdSetname(TForm1& f, char* args);
// `@config`: the settings, as the menu's 設定 opens them.
int CmdConfig(TForm1& f, char* args);
int CmdGameclr(TForm1& f, char* args);
int CmdMark(TForm1& f, char* args);

}  // namespace tsumugi
