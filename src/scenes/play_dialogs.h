#pragma once
// The dialogs of play as scene data: the completion dialog with its reward-box gauge, the box, the
// reward and its two buttons; and the gift box with its opening animation. The dialog layer of a
// scene (AddDialogs) holds both templates.
#include "platform/engine/objects/object.h"

namespace hexfill {
class Dialog;
}

namespace hexfill::scenes {

// Names of the objects a player touches or reads, for tests and tools to find them by.
inline constexpr const char* COMPLETE_DIALOG = "CompleteDialog";
inline constexpr const char* GIFT_DIALOG = "GiftDialog";
inline constexpr const char* NEXT_BUTTON = "nextButton";
inline constexpr const char* WORLD_LIST_BUTTON = "worldListButton";
inline constexpr const char* OPEN_BUTTON = "openButton";
inline constexpr const char* COLLECT_BUTTON = "collectButton";
inline constexpr const char* BUTTON_CONTAINER = "buttonContainer";

engine::Template<Dialog> CompleteTemplate();
engine::Template<Dialog> LevelGiftTemplate();

}  // namespace hexfill::scenes
