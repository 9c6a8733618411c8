#pragma once
// Scenes, registered by build index and by name. LoadScene replaces the current scene at the end of
// this frame, so the new scene is there when the next frame starts; a scene-loaded notification
// follows the build.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/objects/object.h"

namespace engine {

class Scene {
  public:
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    bool persistent() const { return persistent_; }

  private:
    friend class Engine;
    friend class Object;
    friend class SceneManager;
    int buildIndex_ = -1;
    std::string name_;
    bool persistent_ = false;
    std::vector<std::unique_ptr<Object>> roots_;
};

using SceneBuilder = std::function<void()>;

class SceneManager {
  public:
    static void Register(int buildIndex, const std::string& name, SceneBuilder build);
    static void ClearRegistry();
    static bool IsRegistered(int buildIndex);
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    static const Scene& GetActiveScene();

    // Called after a scene has been built; returns an id for RemoveSceneLoaded.
    static int AddSceneLoaded(std::function<void(const Scene&)> listener);
    static void RemoveSceneLoaded(int id);

    // The first active component of type T among the loaded objects (persistent ones first).
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        for (const Scene* s : LoadedScenes())
            for (const auto& root : s->roots())
                if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        for (const Scene* s : LoadedScenes())
            for (const auto& root : s->roots()) root->GetComponentsInChildren(out, includeInactive);
        return out;
    }
    static std::vector<const Scene*> LoadedScenes();
};

}  // namespace engine
