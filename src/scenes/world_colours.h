#pragma once
// One colour for each world, taken from the pieces' palette: a world's rows, tabs and passed levels
// wear it. Worlds beyond the list take the colours again from the start.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/values/math.h"

namespace hexfill::scenes {

inline const std::vector<engine::Color>& WorldColours() {
    static const std::vector<engine::Color> colours = {
        engine::Color::Rgb(0x3ec9b6), engine::Color::Rgb(0x52a7ff), engine::Color::Rgb(0x8f7bff),
        engine::Color::Rgb(0xff7a6b), engine::Color::Rgb(0xffb547), engine::Color::Rgb(0x9ad64f)};
    return colours;
}

inline engine::Color WorldColour(int32_t index) {
    const std::vector<engine::Color>& colours = WorldColours();
    return colours[size_t(uint32_t(index)) % colours.size()];
}

}  // namespace hexfill::scenes
