#include "framework/c_utils.h"

#include "framework/c_prefs.h"

namespace hexfill {
namespace {

std::string SceneKey(std::string_view sceneName) {
    return "numof_enter_scene_" + std::string(sceneName);
}

}  // namespace

int32_t CUtils::GetNumofEnterScene(std::string_view sceneName) {
    return CPrefs::GetInt(SceneKey(sceneName), 0);
}

int32_t CUtils::IncreaseNumofEnterScene(std::string_view sceneName) {
    const int32_t count = GetNumofEnterScene(sceneName) + 1;
    CPrefs::SetInt(SceneKey(sceneName), count);
    return count;
}

}  // namespace hexfill
