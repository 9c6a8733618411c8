/*
 * Start takes the switch from the stored setting; a click lets TButton act first, then saves and
 * applies IsOn().
 */
#include "scenes/button_marks_toggle.h"

#include "play/piece_marks.h"
#include "scenes/hex_looks.h"

namespace hexfill::scenes {

void ButtonMarksToggle::Start() {
    TButton::Start();
    SetIsOn(PieceMarks::IsEnabled());
}

void ButtonMarksToggle::OnButtonClick() {
    TButton::OnButtonClick();
    PieceMarks::SetEnabled(IsOn());
    looks::RegisterPieceLooks(IsOn());
}

}  // namespace hexfill::scenes
