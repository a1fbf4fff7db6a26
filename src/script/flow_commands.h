#pragma once
// Jumps, calls, returns and chains, and the assignment command.

namespace tsumugi {

class TForm1;

int CmdGo(TForm1& f, char* args);
int CmdCall(TForm1& f, char* args);
int CmdEnd(TForm1& f, char* args);
int CmdChain(TForm1& f, char* args);
int CmdCalc(TForm1& f, char* args);

// Returns from a called script when the running one has ended; false when the call stack
// is empty. `keep_name` keeps the current script name (the end of a script does).
bool ReturnFromCall(TForm1& f, bool keep_name);

}  // namespace tsumugi
