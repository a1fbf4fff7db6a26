#pragma once
// The watch list: flags and variables the developer names ("F012", "V100") with their values,
// refreshed about once a second while the real-time watcher is on.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

struct Variables;

// The watcher refreshes on every 16th timer tick.
inline constexpr std::uint32_t kWatchTickPeriod = 16;

struct WatchEntry {
  std::string name;   // a letter and three digits, upper case
  std::string value;  // empty until the watcher first looks
};

// F and E read 0 or 1, S and V their number; any other name reads 0.
int WatchValue(const Variables& vars, std::string_view name);

struct WatchList {
  std::vector<WatchEntry> entries;
  bool realtime = false;  // "RealTime Watcher Enable"

  std::vector<std::string> Names() const;
  void Refresh(const Variables& vars);
};

}  // namespace tsumugi
