#pragma once
#include <string>
#include <vector>

// The stable names of every picture and sound the art book makes. Game code, scene data and tests
// use these constants (or the functions for numbered families) rather than spelling names out.
namespace velmoro::art {

inline constexpr int kPlayerCharacters = 10;
inline constexpr int kOpponentCharacters = 4;
inline constexpr int kCardLevels = 4;      // 0 plain, 1 and 2 richer, 3 the full-art picture
inline constexpr int kFrames = 4;          // bronze, silver, gold, prismatic
inline constexpr int kTokens = 4;
inline constexpr int kMergeGrades = 5;        // affection grades of a merge character
inline constexpr int kMergeTokenLevels = 5;   // merge tokens 1 .. 5

// "card/p<i>/<level>" and "card/o<j>/<level>"
std::string PlayerCard(int character, int level);
std::string OpponentCard(int character, int level);
// "frame/0" bronze .. "frame/3" prismatic
std::string Frame(int tier);
// "token/0" .. "token/3"
std::string Token(int index);
// The merge screen, by player character: "merge/p<i>/<grade>" the portrait at an affection grade,
// "merge/p<i>/illust<grade>" the illustration behind that grade's marker, "merge/bg<i>" the
// backdrop; "merge/token<level>" a merge token, levels 1 .. kMergeTokenLevels
std::string MergePortrait(int character, int grade);
std::string MergeIllustration(int character, int grade);
std::string MergeBackground(int character);
std::string MergeToken(int level);

inline constexpr const char* kCardBack = "card/back";
inline constexpr const char* kGem = "gem";
inline constexpr const char* kGatePositive = "gate/positive";
inline constexpr const char* kGateNegative = "gate/negative";
// Pictures shown on reward gates
inline constexpr const char* kRewardGems = "reward/gems";
inline constexpr const char* kRewardCard = "reward/card";
inline constexpr const char* kRewardLevel = "reward/level";
inline constexpr const char* kRewardAd = "reward/ad";
inline constexpr const char* kTrap = "trap";
inline constexpr const char* kJumpPad = "jumppad";
inline constexpr const char* kTrapButton = "trapbutton";
inline constexpr const char* kFinishBanner = "finish";
inline constexpr const char* kBackgroundTile = "background";   // repeats seamlessly in both directions
// HUD buttons: rounded plates that labels sit on
inline constexpr const char* kButtonGreen = "button/green";
inline constexpr const char* kButtonBlue = "button/blue";
inline constexpr const char* kButtonRed = "button/red";
inline constexpr const char* kButtonYellow = "button/yellow";
inline constexpr const char* kButtonGrey = "button/grey";
// HUD icons
inline constexpr const char* kIconGem = "icon/gem";
inline constexpr const char* kIconSettings = "icon/settings";
inline constexpr const char* kIconPause = "icon/pause";
inline constexpr const char* kIconPlay = "icon/play";
inline constexpr const char* kIconClose = "icon/close";
inline constexpr const char* kIconAd = "icon/ad";
inline constexpr const char* kIconSound = "icon/sound";
inline constexpr const char* kIconMute = "icon/mute";
inline constexpr const char* kIconHome = "icon/home";
inline constexpr const char* kIconBook = "icon/book";
inline constexpr const char* kIconMerge = "icon/merge";
inline constexpr const char* kIconTrade = "icon/trade";
inline constexpr const char* kIconLock = "icon/lock";
inline constexpr const char* kIconCheck = "icon/check";
inline constexpr const char* kIconStar = "icon/star";
inline constexpr const char* kIconHeart = "icon/heart";
inline constexpr const char* kIconOffline = "icon/offline";
// Tutorial hints
inline constexpr const char* kHintHand = "hint/hand";
inline constexpr const char* kHintSwipe = "hint/swipe";
inline constexpr const char* kHintTap = "hint/tap";
inline constexpr const char* kEmojiAngry = "emoji/angry";
inline constexpr const char* kEmojiSmile = "emoji/smile";
// Effect pictures: a four-pointed sparkle, a soft smoke puff, a round flash of light
inline constexpr const char* kFxSparkle = "fx/sparkle";
inline constexpr const char* kFxSmoke = "fx/smoke";
inline constexpr const char* kFxFlash = "fx/flash";

// Sounds
inline constexpr const char* kSoundUp = "up";
inline constexpr const char* kSoundDown = "down";
inline constexpr const char* kSoundMoney = "money";
inline constexpr const char* kSoundClap = "clap";
inline constexpr const char* kSoundGateGood = "gate/good";
inline constexpr const char* kSoundGateBad = "gate/bad";
inline constexpr const char* kSoundGem = "gem";
inline constexpr const char* kSoundTrap = "trap";
inline constexpr const char* kSoundLevelUp = "levelup";
inline constexpr const char* kSoundClick = "click";
inline constexpr const char* kSoundReveal = "reveal";
inline constexpr const char* kSoundDeal = "deal";
inline constexpr const char* kSoundDeny = "deny";
// A soft loop of a few bars that repeats without a seam
inline constexpr const char* kMusicLoop = "music/loop";

// Every texture and every clip the art book paints, in painting order
std::vector<std::string> TextureCatalogue();
std::vector<std::string> ClipCatalogue();

} // namespace velmoro::art
