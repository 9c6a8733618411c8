#pragma once
// What showing a dialog does to the one already open.
namespace hexfill {

enum class DialogShow {
    DONT_SHOW_IF_OTHERS_SHOWING = 0,  // the new one is refused and its copy destroyed
    REPLACE_CURRENT = 1,              // the open one closes, then the new one shows
    STACK = 2,                        // the open one hides, kept underneath, and the new one shows
    SHOW_PREVIOUS = 3,                // re-shows a dialog that is already on the stack
    OVER_CURRENT = 4,                 // the new one shows on top; the open one stays visible
};

}  // namespace hexfill
