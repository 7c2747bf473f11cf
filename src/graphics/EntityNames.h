// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The names of the entities the code looks for or reacts to, as the level files spell them.
// Here, in the lowest layer that needs one (the renderer finds the "CAMERA"), so that every layer
// above uses the same spelling; a level designer renaming one of these entities changes what the
// game does with it.
namespace entity_name {

// The world: what the player, the obstacles and the systems look for.
// The player, whose controller moves it; the obstacles and the checkpoints react to it.
constexpr const char* kPlayer = "PLAYER";
// The view; its audio component plays the music whose position is the beat clock.
constexpr const char* kCamera = "CAMERA";
// The template cats and PINGUs fire copies of.
constexpr const char* kBullet = "Bullet";
// The player lands on it from above.
constexpr const char* kGround = "Ground";
// A platform the player jumps through from below and lands on.
constexpr const char* kOneWay = "OneWay";
// Touching it hurts the player.
constexpr const char* kDeadZone = "DeadZone";
// Touching one finishes the level, each leading to its own next level.
constexpr const char* kExit = "Exit";
constexpr const char* kExit2 = "Exit2";
constexpr const char* kExit3 = "Exit3";
// Scenery that bullets pass through.
constexpr const char* kSpeaker = "Speaker";
// Touching it moves the player's respawn point there.
constexpr const char* kCheckPoint = "CheckPoint";
// A platform the player rides; it must be named so for the player to ride it.
constexpr const char* kMovingPlatform = "MovingPlatform";
// The rotating moths; touching them hurts.
constexpr const char* kMoths = "Moths";
// Touching it arms the switch to the level's next piece of music.
constexpr const char* kTransitionSave = "TransitionSave";
// Lights that hurt the player in one state and carry it in another.
constexpr const char* kLantern = "Lantern";
constexpr const char* kDanceFloorTile = "DanceFloorTile";
// The main menu's panels and buttons.
constexpr const char* kMainMenuBackground = "UI_mainMenuBg";
constexpr const char* kMainMenuQuitText = "UI_QuiteGameText";
constexpr const char* kMainMenuQuitPanel = "UI_QuitGameUI";
constexpr const char* kMainMenuBoard = "UI_ButtonsBoard";
constexpr const char* kMainMenuGradient = "UI_blackGradMenu";
constexpr const char* kCreditScreen = "UI_CreditScreen";
constexpr const char* kMainMenuFade = "UI_blackFadeIn";
constexpr const char* kStartButton = "UI_StartButton";
constexpr const char* kLevelSelectButton = "UI_LevelSelButton";
constexpr const char* kCreditsButton = "UI_CreditButton";
constexpr const char* kExitButton = "UI_ExitButton";
constexpr const char* kConfirmYesButton = "UI_ConfirmYes";
constexpr const char* kConfirmNoButton = "UI_ConfirmNo";
constexpr const char* kCreditBackButton = "UI_CreditBack";
constexpr const char* kOptionsButton = "UI_OptionsButton";

// The level selection's panels, cards and buttons.
constexpr const char* kLevelSelectBoard = "UI_LevelSelectBoard";
constexpr const char* kLevelSelectBackground = "UI_levelSelBg";
constexpr const char* kLevel1Card = "UI_Level1_Img";
constexpr const char* kLevel2Card = "UI_Level2_Img";
constexpr const char* kLevel3Card = "UI_Level3_Img";
constexpr const char* kSelectLevelButton = "UI_SelectLevel";
constexpr const char* kLevelSelectBackButton = "UI_BackButton";
constexpr const char* kUpButton = "UI_Upbutton";
constexpr const char* kDownButton = "UI_DownButton";

// The pause menu's panels and buttons.
constexpr const char* kHowToPlayScreen = "howToPlayScreen";
constexpr const char* kPausePanel = "PauseMenu";
constexpr const char* kPauseQuitText = "quitGame";
constexpr const char* kPauseQuitPanel = "rectangleUI";
constexpr const char* kResumeButton = "ResumeButton";
constexpr const char* kQuitButton = "QuitButton";
constexpr const char* kHowToPlayButton = "HowToPlayButton";
constexpr const char* kYesButton = "YesButton";
constexpr const char* kNoButton = "NoButton";
constexpr const char* kBackButton = "BackButton";
constexpr const char* kPauseOptionsButton = "OptionsButton";
constexpr const char* kRestartCheckpointButton = "RestartCheckpointButton";
constexpr const char* kRestartLevelButton = "RestartLevelButton";
// The beat marks of the count-in after a pause, copied from this entity.
constexpr const char* kCountInMark = "CountInMark";
// The end screen's way back to the main menu.
constexpr const char* kEndMainMenuButton = "EndMainMenuButton";

// The lose screen's panels and buttons.
constexpr const char* kLosePanel = "LoseScreen";
constexpr const char* kConfirmationPanel = "ConfirmationScreen";
constexpr const char* kRetryButton = "RetryButton";
constexpr const char* kLoseQuitButton = "LoseQuitButton";
constexpr const char* kQuitYesButton = "QuitYesButton";
constexpr const char* kQuitNoButton = "QuitNoButton";

// The options screen (under the main menu and every pause menu), its calibration and the glyph
// entity the menus copy for each character of their text.
constexpr const char* kOptionsScreen = "UI_Options";
constexpr const char* kOptionsPanel = "UI_OptionsPanel";
constexpr const char* kCalibrationPanel = "UI_CalibrationPanel";
constexpr const char* kCalibrationFlash = "UI_CalFlash";
constexpr const char* kGlyph = "UI_Glyph";
constexpr const char* kMusicLessButton = "UI_OptMusicLess";
constexpr const char* kMusicMoreButton = "UI_OptMusicMore";
constexpr const char* kEffectsLessButton = "UI_OptEffectsLess";
constexpr const char* kEffectsMoreButton = "UI_OptEffectsMore";
constexpr const char* kDisplayLessButton = "UI_OptDisplayLess";
constexpr const char* kDisplayMoreButton = "UI_OptDisplayMore";
constexpr const char* kOffsetLessButton = "UI_OptOffsetLess";
constexpr const char* kOffsetMoreButton = "UI_OptOffsetMore";
constexpr const char* kCalibrateButton = "UI_OptCalibrate";
constexpr const char* kOptionsBackButton = "UI_OptBack";
constexpr const char* kCalibrationKeepButton = "UI_CalKeep";
constexpr const char* kCalibrationDiscardButton = "UI_CalDiscard";
constexpr const char* kCalibrationCancelButton = "UI_CalCancel";
constexpr const char* kCalibrationEarlierButton = "UI_CalEarlier";
constexpr const char* kCalibrationLaterButton = "UI_CalLater";
constexpr const char* kCalibrationDoneButton = "UI_CalDone";
constexpr const char* kRenderScaleLessButton = "UI_OptScaleLess";
constexpr const char* kRenderScaleMoreButton = "UI_OptScaleMore";
constexpr const char* kFramePacingLessButton = "UI_OptPacingLess";
constexpr const char* kFramePacingMoreButton = "UI_OptPacingMore";
constexpr const char* kBeatPulseLessButton = "UI_OptPulseLess";
constexpr const char* kBeatPulseMoreButton = "UI_OptPulseMore";

// The playable levels' beat marker at the bottom of the screen.
constexpr const char* kBeatPulse = "UI_BeatPulse";

} // namespace entity_name
