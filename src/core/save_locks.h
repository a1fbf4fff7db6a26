#pragma once
// What the save-and-load lock (system variable 0) and the saving flag (system variable 28)
// allow. The menus, the keys and the quick buttons all ask here, so no way in gets past a lock
// that another respects.

namespace tsumugi {

inline bool SavingUnlocked(int save_load_lock, int saving_allowed) {
  return save_load_lock == 0 && saving_allowed != 0;
}

inline bool LoadingUnlocked(int save_load_lock) {
  return save_load_lock >= 0 && save_load_lock <= 1;
}

}  // namespace tsumugi
