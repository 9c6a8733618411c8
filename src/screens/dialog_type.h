#pragma once
// The kinds of dialog a scene can show; each is the index of its template in the scene's dialog
// controller.
namespace hexfill {

enum class DialogType {
    QuitGame = 0,
    Pause = 1,
    Settings = 2,
    YesNo = 3,
    Ok = 4,
    Shop = 5,
    InviteFriends = 6,
    PromoteQuit = 7,
    Complete = 8,
    DailyGift = 9,
    LevelGift = 10,
};

}  // namespace hexfill
