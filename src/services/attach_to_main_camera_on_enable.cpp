/*
 * Start, OnEnable and a delayed call after each scene load all lead to AttachIfMissing, which
 * changes only a canvas without a camera, so one already set is kept.
 */
#include "services/attach_to_main_camera_on_enable.h"

#include "framework/behaviour_extensions.h"
#include "platform/engine/drawing/camera.h"
#include "platform/engine/objects/scene.h"

namespace hexfill {

void AttachToMainCameraOnEnable::Start() {
    const engine::Handle<AttachToMainCameraOnEnable> self = handleAs<AttachToMainCameraOnEnable>();
    sceneLoadedListener_ = engine::SceneManager::AddSceneLoaded([self](const engine::Scene&) {
        AttachToMainCameraOnEnable* me = self.get();
        // The handle yields null once the component is gone; a disabled one is skipped, as
        // OnEnable tries again later.
        if (!me || !me->isActiveAndEnabled()) return;
        BehaviourExtensions::Invoke(
            me, [me] { me->AttachIfMissing(); }, AFTER_SCENE_LOAD);
    });
    AttachIfMissing();
}

void AttachToMainCameraOnEnable::OnEnable() {
    AttachIfMissing();
}

void AttachToMainCameraOnEnable::OnDestroy() {
    if (sceneLoadedListener_ != 0) engine::SceneManager::RemoveSceneLoaded(sceneLoadedListener_);
    sceneLoadedListener_ = 0;
}

void AttachToMainCameraOnEnable::AttachIfMissing() {
    engine::Canvas* surface = canvas.get();
    if (!surface || surface->worldCamera()) return;
    // With no main camera yet, the canvas waits for the next enable or scene load.
    if (engine::Camera* main = engine::Camera::main()) surface->SetWorldCamera(main);
}

}  // namespace hexfill
