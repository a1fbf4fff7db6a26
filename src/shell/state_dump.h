#pragma once
// The engine's state as JSON, for the headless runner's dump and the end-to-end tests.

#include <cstdint>
#include <string>

namespace tsumugi {

class TForm1;

// Every value of the dump; other areas add their fields where it is built.
std::string DumpState(const TForm1& f, std::uint32_t time_ms);

// A digest of what the player could notice changing (script position, waits, page text),
// so the headless runner can tell when a game has settled.
std::uint64_t StateFingerprint(const TForm1& f);

}  // namespace tsumugi
