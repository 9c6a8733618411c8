#pragma once
// Framework helpers: the scene entry counters and list splitting.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/grid_coord.h"

namespace hexfill {

class CUtils {
  public:
    // "numof_enter_scene_" + name: how many times a scene controller of that scene has started.
    static int32_t GetNumofEnterScene(std::string_view sceneName);
    // Counts one more entry and returns the new count.
    static int32_t IncreaseNumofEnterScene(std::string_view sceneName);

    // Cuts text at every separator, dropping empty items.
    static std::vector<std::string> BuildListFromString(std::string_view text, char separator = ',') {
        return hexfill::BuildListFromString(text, separator);
    }
};

}  // namespace hexfill
