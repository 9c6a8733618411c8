// The static faces of the engine that game code calls.
#include "platform/engine/drawing/frame_renderer.h"
#include "platform/engine/drawing/hex_look.h"
#include "platform/engine/input/input.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/statics.h"
#include "platform/engine/objects/time.h"

namespace engine {

// The clock adds up in double and is narrowed only here. From 262144 seconds on, about three days,
// a float moves in steps of 1/32 second, so two frames in a row may read the same time.
float Time::time() {
    return float(Engine::Current().clock().time);
}
float Time::deltaTime() {
    return Engine::Current().clock().deltaTime;
}
// The same value as realtimeSinceStartup. It is the sum of the frame deltas, so it stands still
// within a frame and cannot measure how long a piece of code takes.
float Time::unscaledTime() {
    return float(Engine::Current().clock().realTime);
}
float Time::unscaledDeltaTime() {
    return Engine::Current().clock().unscaledDeltaTime;
}
float Time::realtimeSinceStartup() {
    return float(Engine::Current().clock().realTime);
}
float Time::timeScale() {
    return Engine::Current().clock().timeScale;
}
// A negative scale becomes 0, so game time can stop but not run backwards. Deltas are worked out
// at the start of Frame, so the current deltaTime stays as it is and the new scale counts from the
// next frame.
void Time::SetTimeScale(float scale) {
    Engine::Current().clock().timeScale = scale < 0 ? 0 : scale;
}
// 0 until the first Frame, which already reads as 1 in its hooks.
uint64_t Time::frameCount() {
    return Engine::Current().clock().frame;
}

bool Input::GetKeyDown(int key) {
    return Engine::Current().KeyDown(key);
}
bool Input::GetKeyUp(int key) {
    return Engine::Current().KeyUp(key);
}
bool Input::GetKey(int key) {
    return Engine::Current().KeyHeld(key);
}
Vec2 Input::pointerPosition() {
    return Engine::Current().pointerPosition();
}
bool Input::pointerPressed() {
    return Engine::Current().pointerPressed();
}

// Only raises the flag that the front end polls through QuitRequested. The OnApplicationQuit hooks
// run when the front end calls EngineHost::Quit.
void Application::Quit() {
    Engine::Current().RequestQuit();
}
bool Application::isPaused() {
    return Engine::Current().paused();
}
RuntimePlatform Application::platform() {
    return Engine::Current().device().Platform();
}
bool Application::internetReachable() {
    return Engine::Current().device().InternetReachable();
}
bool Application::OpenURL(const std::string& url) {
    return Engine::Current().device().OpenURL(url);
}
bool Application::OpenStorePage(const std::string& url) {
    return Engine::Current().device().OpenStorePage(url);
}
std::string Application::dataDirectory() {
    return Engine::Current().device().DataDirectory();
}
DeviceServices& Application::device() {
    return Engine::Current().device();
}

// Asked of the device on each call, not cached here.
int Screen::width() {
    return Engine::Current().device().ScreenSize().x;
}
int Screen::height() {
    return Engine::Current().device().ScreenSize().y;
}
Rect Screen::safeArea() {
    return Engine::Current().device().SafeArea();
}

void SceneManager::Register(int buildIndex, const std::string& name, SceneBuilder build) {
    Engine::Current().RegisterScene(buildIndex, name, std::move(build));
}
void SceneManager::ClearRegistry() {
    Engine::Current().ClearSceneRegistry();
}
bool SceneManager::IsRegistered(int buildIndex) {
    return Engine::Current().IsSceneRegistered(buildIndex);
}
// Returns with the current scene still in place; the caller's objects live on until the end of the
// frame.
void SceneManager::LoadScene(int buildIndex) {
    Engine::Current().RequestScene(buildIndex);
}
void SceneManager::LoadScene(const std::string& name) {
    Engine::Current().RequestScene(name);
}
// The reference stays valid across scene changes, but its name, index and contents become those of
// the new scene.
const Scene& SceneManager::GetActiveScene() {
    return Engine::Current().activeScene();
}
int SceneManager::AddSceneLoaded(std::function<void(const Scene&)> listener) {
    return Engine::Current().AddSceneLoaded(std::move(listener));
}
// Does nothing when no engine runs, where Current would throw, so an owner that outlives the
// engine can still unregister.
void SceneManager::RemoveSceneLoaded(int id) {
    if (Engine* e = Engine::CurrentOrNull()) e->RemoveSceneLoaded(id);
}
// The persistent scene comes first, then the active one.
std::vector<const Scene*> SceneManager::LoadedScenes() {
    return Engine::Current().LoadedScenes();
}

// ---- the front end's handle ----

EngineHost::EngineHost(RenderBackend* render, AudioBackend* audio, DeviceServices* device)
    : engine_(std::make_unique<Engine>(render, audio, device)) {}

// The engine goes first because its OnDestroy hooks may still use the game's statics.
EngineHost::~EngineHost() {
    engine_.reset();
    // The next run starts from a first start: every static of the game is reset.
    Statics::ResetAll();
}

// Not guarded: an unregistered index throws to the front end. The Start hooks of the new scene
// wait for the first Frame.
void EngineHost::LoadFirstScene(int buildIndex) {
    engine_->LoadSceneNow(buildIndex);
}
void EngineHost::Frame(float deltaSeconds, bool draw) {
    engine_->Frame(deltaSeconds, draw);
}
void EngineHost::PostPointer(const PointerEvent& e) {
    engine_->PostPointer(e);
}
void EngineHost::PostKey(const KeyEvent& e) {
    engine_->PostKey(e);
}
void EngineHost::SetApplicationPaused(bool paused) {
    engine_->SetApplicationPaused(paused);
}
void EngineHost::Quit() {
    engine_->Quit();
}
bool EngineHost::QuitRequested() const {
    return engine_->quitRequested();
}
float EngineHost::IdleWait() const {
    return engine_->IdleWait();
}
void EngineHost::DrawFrame(std::optional<Color> clearOverride, bool present) {
    engine_->DrawFrame(clearOverride, present);
}
Engine& EngineHost::engine() {
    return *engine_;
}

void HexLooks::Register(HexLookId id, HexLook look) {
    Engine::Current().renderer().looks().Register(id, std::move(look));
}

}  // namespace engine
