/*
 * Reads and writes the marks switch through CPrefs under one shared key.
 */
#include "play/piece_marks.h"

#include "framework/c_prefs.h"

namespace hexfill {

bool PieceMarks::IsEnabled() {
    return CPrefs::GetBool(KEY, DEFAULT);
}

void PieceMarks::SetEnabled(bool enabled) {
    CPrefs::SetBool(KEY, enabled);
}

}  // namespace hexfill
