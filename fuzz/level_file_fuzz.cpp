// Any bytes as a level file. Only LevelFileError may leave the file reader; a level it accepts goes
// through the layout reader, which may only refuse it with its two errors, and through the whole
// level check, which reports in words and throws nothing. What the layout reader accepts, written
// back the way the maker writes it, reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rules/layout_error.h"
#include "rules/layout_strings.h"
#include "rules/level_check.h"
#include "rules/level_file.h"
#include "rules/level_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hexfill;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    GameLevel level;
    try {
        level = ParseLevelJson(text, "fuzz.json");
    } catch (const LevelFileError&) {
        return 0;
    }
    (void)CheckLevel(level);
    try {
        const LevelLayout layout = ReadLevelLayout(level);
        const LevelLayout again =
            ReadLevelLayout({WritePositionEntries(layout.positions), WritePieces(layout.pieces)});
        if (again.positions != layout.positions || again.pieces != layout.pieces) __builtin_trap();
    } catch (const LayoutFormatError&) {
    } catch (const LevelLimitError&) {
    }
    return 0;
}
