#pragma once
// The system variables with a fixed role: elements of Variables::S that the engine reads or
// writes and that scripts see as S000 to S999. Every other element is free for the scripts.

namespace tsumugi::sys {

// Saving and the menus.
inline constexpr int kSaveLoadLock = 0;    // 0 save and load, 1 load only, more: neither
inline constexpr int kSavingAllowed = 28;  // 0 disables saving and quick saving
inline constexpr int kResumePoint = 10;    // @backto line a save resumes at, 0 none
inline constexpr int kLoadReadMark = 25;   // read mark that decides the read flag after a load
inline constexpr int kSavedCount = 200;    // S000 to S199 go into save files

// Start-up values and copies of settings for the scripts.
inline constexpr int kScriptPreset = 8;  // start-up sets 8
inline constexpr int kNameChanged = 6;   // 1 when a player name differs from its default
inline constexpr int kClearCount = 100;  // times the game was finished
inline constexpr int kDatePanel = 50;    // the DatePanel setting
inline constexpr int kWindowStyle = 51;  // the TXWStyle setting

// Music.
inline constexpr int kMusicRequested = 3;  // track asked for by @music, 0 none
inline constexpr int kMusicPlaying = 5;    // track now playing, 0 none
inline constexpr int kMusicOnce = 57;      // 1 stops the music after one pass, 2 once it has

// Pictures, overlay and sprites.
inline constexpr int kNovelStaging = 9;      // novel mode: 1 shows background changes, 2 every
                                             // change first on its own
inline constexpr int kSceneFilter = 11;      // 0 none, 1 darken, 2 sepia, 3 grey, 4 upside down
inline constexpr int kDarkenLevel = 13;      // darkening of filter 1, in sixteenths
inline constexpr int kSecondParts = 15;      // 1 when @partsload loaded a second picture
inline constexpr int kTransitionSpeed = 16;  // speed row of the next transition only
inline constexpr int kOverlayLayer = 20;     // 0 below the sprites, 1 above, other: not drawn
inline constexpr int kOverlayX = 21;         // top-left corner of the overlay
inline constexpr int kOverlayY = 22;
inline constexpr int kOverlayOpacity = 23;  // 1 to 255 blends the whole overlay, 0 uses its mask
inline constexpr int kSpriteOrder = 24;     // not 0 swaps the drawing order of the sprites
inline constexpr int kOverlayShown = 35;    // 1 while an overlay picture is set
inline constexpr int kSpriteCentres = 80;   // S080 to S089: horizontal centres of the layouts
inline constexpr int kSpriteTops = 90;      // S090 to S099: top edges of the layouts
inline constexpr int kMarkX = 32;           // top-left corner of the @manpu mark
inline constexpr int kMarkY = 33;

// The player cutting effects short.
inline constexpr int kCutShort = 19;      // 1 after a cut-short transition or a released runner
inline constexpr int kAnimationCut = 36;  // 1 when the player cut an animation short

// Message window and text.
inline constexpr int kSpeakerColour = 37;      // text colour of the speaker, 0x00BBGGRR
inline constexpr int kWrapped = 38;            // 1 when the current line broke a row by itself
inline constexpr int kRewindProvisional = 39;  // 1 while the newest rewind entry is the page
                                               // shown, recorded at a line wait
inline constexpr int kWindowPosition = 79;     // 0 upper, 1 lower window position
inline constexpr int kNovelMode = 160;         // 1 in novel mode

// Clicks, auto mode, skipping and the quick buttons.
inline constexpr int kPendingClick = 56;       // what the next click does (56, 57, 66), 0 normal
inline constexpr int kAutoSpeed = 26;          // auto mode speed, 0 off
inline constexpr int kLastAutoSpeed = 27;      // speed auto mode resumes with
inline constexpr int kSkipIndicator = 60;      // skip button state, 2 on
inline constexpr int kAutoIndicator = 61;      // auto button state, 2 on
inline constexpr int kPressedFirst = 63;       // pressed states of the quick buttons, 63 to 65;
inline constexpr int kPressedLast = 65;        // 65 is also 2 while the backlog opens
inline constexpr int kQuickButtonStates = 60;  // S060 to S078: the look of quick button 1 to 19,
                                               // 0 normal, 1 hovered, 2 on
inline constexpr int kBacklogButton = 65;      // the backlog button's look

// Choice record.
inline constexpr int kChoiceRecord = 161;     // 0 off, 1 recording, 2 replaying
inline constexpr int kRecordedChoices = 162;  // number of choices in the record
inline constexpr int kReplayPosition = 163;   // next recorded choice a replay takes
inline constexpr int kRecordLine = 164;       // record state of the current text line

// Map screen and day counter.
inline constexpr int kDayCounter = 4;         // the day counter is drawn when not 0
inline constexpr int kDayNumber = 110;        // day the counter shows
inline constexpr int kFirstMapChoice = 115;   // value of the first map choice
inline constexpr int kSecondMapChoice = 116;  // value of the second map choice

// G0 to G9, the setting variables, follow S999.
inline constexpr int kSettingVariables = 1000;

}  // namespace tsumugi::sys
