/*
 * Forwards each texture call to the current engine's renderer, looked up afresh every time, so
 * nothing is cached here.
 */
#include "platform/engine/drawing/textures.h"

#include "platform/engine/objects/engine.h"

namespace engine {
namespace {

RenderBackend* Renderer() {
    // Null both when there is no engine and when the engine has no renderer, so callers need one
    // check.
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->render() : nullptr;
}

}  // namespace

TextureId Textures::Create(const RgbaImage& image) {
    RenderBackend* render = Renderer();
    return render ? render->CreateTexture(image) : 0;
}

TextureId Textures::CreateFromEncoded(std::span<const uint8_t> bytes, Vec2i maxSize, Vec2i* size,
                                      std::string* why) {
    if (RenderBackend* render = Renderer())
        return render->CreateTextureFromEncoded(bytes, maxSize, size, why);
    // *size is reset as well, so no stale value stays beside the 0.
    if (size) *size = {};
    if (why) *why = "nothing draws in this run";
    return 0;
}

void Textures::Destroy(TextureId texture) {
    if (texture == 0) return;
    if (RenderBackend* render = Renderer()) render->DestroyTexture(texture);
}

}  // namespace engine
