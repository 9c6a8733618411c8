#pragma once
// The showcase scene (build index 9, in scene_table.h): one page with every sprite style and widget of the
// game in its palette - the hexagon styles with captions, text in three sizes, a button that clicks, a number
// field, a group fading in and out, and a horizontal scroll view of three pages that snap. It is the
// place to judge the look of the front end at a glance, and `hexfill --showcase` opens it.

namespace hexfill::scenes {

// Names of the objects a player (or a test) reaches for.
inline constexpr const char* SHOWCASE_SOUND_BUTTON = "soundButton";
inline constexpr const char* SHOWCASE_FADING_GROUP = "fadingGroup";
inline constexpr const char* SHOWCASE_PAGES = "pages";  // carries the scroll view
inline constexpr int SHOWCASE_PAGE_COUNT = 3;

void BuildShowcaseScene();

}  // namespace hexfill::scenes
