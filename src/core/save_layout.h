#pragma once
// Where the blocks and fields of a saved game lie in its slot file. Each area's saved part
// places its own fields with these offsets (`SyncSaved`); all integers are 32-bit little-endian.

#include <cstddef>

namespace tsumugi {

inline constexpr std::size_t kSaveFileSize = 220738;

inline constexpr std::size_t kSaveHeaderSize = 128;
inline constexpr std::size_t kSaveDetail = 0;  // date, time and scene title
inline constexpr std::size_t kSaveDetailSize = 96;
inline constexpr std::size_t kSaveComment = 96;  // the player's comment
inline constexpr std::size_t kSaveCommentSize = 32;
inline constexpr std::size_t kSaveFlags = 128;             // F000..F999, 1024 bits
inline constexpr std::size_t kSaveValues = 1280;           // V000..V999
inline constexpr std::size_t kSaveSystemVariables = 5280;  // S000..S199, sys::kSavedCount
inline constexpr std::size_t kSaveReadMarks = 6080;        // 10240 bytes
inline constexpr std::size_t kSaveExtraFlags = 16320;      // T0000..T9999
inline constexpr std::size_t kSaveRunner = 17570;          // 64 integers, indexed below
inline constexpr std::size_t kSaveBacklog = 17826;         // 200 entries of 70 bytes
inline constexpr std::size_t kSaveBacklogSize = 14000;
inline constexpr std::size_t kSaveLineBuffer = 31826;  // the script line being executed
inline constexpr std::size_t kSaveNames = 33874;       // 1024 bytes, laid out below
inline constexpr std::size_t kSaveStrings = 34898;     // $0..$9, 64 bytes each
inline constexpr std::size_t kSavePageChars = 35538;   // the text page's grids, 20 rows of 100
inline constexpr std::size_t kSavePageAttrs = 37538;
inline constexpr std::size_t kSaveRewindHistory = 39538;  // 50 entries, up to the thumbnail
inline constexpr std::size_t kSaveThumbnail = 163138;     // 160x120, BGR rows top first
inline constexpr int kThumbnailWidth = 160;
inline constexpr int kThumbnailHeight = 120;
inline constexpr std::size_t kSaveThumbnailSize = kThumbnailWidth * kThumbnailHeight * 3;

// The scene-rewind history: one array per field, 50 entries each.
inline constexpr std::size_t kSaveHistoryPages = kSaveRewindHistory;  // 2000 bytes each
inline constexpr std::size_t kSaveHistoryOverlayOpacity = 139538;     // integers
inline constexpr std::size_t kSaveHistorySpriteCentres = 139738;      // 10 integers each
inline constexpr std::size_t kSaveHistorySpriteTops = 141738;         // 10 integers each
inline constexpr std::size_t kSaveHistoryPictures = 143738;           // 128 bytes each
inline constexpr std::size_t kSaveHistoryVoices = 150138;             // 256 bytes each
inline constexpr std::size_t kSaveHistoryNovel = 162938;              // integers

// The integers of the runner block.
enum SavedRunnerField : int {
  kRunnerCallDepth = 0,
  kRunnerReturnOffsets = 1,  // 1..9, one per call-stack entry
  kRunnerWindowShown = 10,
  kRunnerTickWait = 11,
  kRunnerCharDelay = 12,
  kRunnerWaitState = 13,
  kRunnerScreenMode = 14,
  kRunnerPrepare = 15,
  kRunnerCursorColumn = 17,
  kRunnerCursorRow = 18,
  kRunnerWideSpacing = 19,
  kRunnerColourIndex = 20,
  kRunnerBacklogCount = 21,
  kRunnerBacklogLength = 22,
  kRunnerEnabled = 23,
  kRunnerFetch = 24,
  kRunnerLineStart = 25,
  kRunnerReadOffset = 26,
  kRunnerScriptLength = 27,
  kRunnerLinePosition = 28,
  kRunnerNovelMode = 29,
  kRunnerRewindPages = 30,
  kRunnerPageEmpty = 32,
};

constexpr std::size_t SavedRunnerOffset(int field) {
  return kSaveRunner + 4 * static_cast<std::size_t>(field);
}

// The names block: NUL-terminated, zero-padded fields.
inline constexpr std::size_t kSaveNameSize = 30;
inline constexpr std::size_t kSaveSpriteStateSize = 60;
inline constexpr std::size_t kSaveSpeakerSize = 20;
inline constexpr std::size_t kSaveCallStackNames = kSaveNames + 0;  // 9 names
inline constexpr std::size_t kSaveCurrentScript = kSaveNames + 270;
inline constexpr std::size_t kSaveLoadedScript = kSaveNames + 300;
inline constexpr std::size_t kSaveBackground = kSaveNames + 330;
inline constexpr std::size_t kSaveSpriteState = kSaveNames + 360;
inline constexpr std::size_t kSaveOverlay = kSaveNames + 420;
inline constexpr std::size_t kSaveChoiceRecordScript = kSaveNames + 450;
inline constexpr std::size_t kSaveLoopEffect = kSaveNames + 480;
inline constexpr std::size_t kSaveLastVoice = kSaveNames + 510;
inline constexpr std::size_t kSaveSpeaker = kSaveNames + 540;

}  // namespace tsumugi
