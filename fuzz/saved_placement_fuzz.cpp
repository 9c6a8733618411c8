// Any bytes as a stored saved placement. Only LevelPrefsError may leave the reader, and only
// LayoutFormatError the reading of an anchor cell; a record that is read writes back to a text that
// reads as the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rules/layout_error.h"
#include "rules/level_prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hexfill;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelPrefs prefs;
    try {
        prefs = ReadLevelPrefs(text);
    } catch (const LevelPrefsError&) {
        return 0;
    }
    for (std::size_t i = 0; i < prefs.piecesPrefs.size(); ++i) {
        try {
            (void)ReadBoardPosition(prefs, i);
        } catch (const LayoutFormatError&) {
        }
    }
    if (ReadLevelPrefs(WriteLevelPrefs(prefs)) != prefs) __builtin_trap();
    return 0;
}
