#include "platform/headless/headless_render.h"

#include <filesystem>

namespace engine {

TextureId HeadlessRender::LoadTexture(const std::string& path, Vec2i* size) {
    if (size) *size = {};
    if (auto it = loaded_.find(path); it != loaded_.end()) return it->second;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return 0;
    return loaded_[path] = next_++;
}

TextureId HeadlessRender::CreateTexture(const RgbaImage& image) {
    if (image.width < 1 || image.height < 1 || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return 0;
    const TextureId id = next_++;
    made_.emplace(id, image);
    return id;
}

const RgbaImage* HeadlessRender::Made(TextureId texture) const {
    auto it = made_.find(texture);
    return it == made_.end() ? nullptr : &it->second;
}

}  // namespace engine
