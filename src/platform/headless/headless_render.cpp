/*
 * Hands out texture ids from one counter and keeps a copy of the pixels of created textures, so
 * updates can be applied and read back in memory. Loaded files get only an id, cached by path, and
 * never enter made_, so UpdateTexture and Made treat them as unknown.
 */
#include "platform/headless/headless_render.h"

#include <algorithm>
#include <filesystem>

namespace engine {

TextureId HeadlessRender::LoadTexture(const std::string& path, Vec2i* size) {
    if (size) *size = {};
    if (auto it = loaded_.find(path); it != loaded_.end()) return it->second;
    std::error_code error;
    // The error_code overload reports failure without throwing. A missing file is not cached, so a
    // later call can still find it.
    if (!std::filesystem::is_regular_file(path, error)) return 0;
    return loaded_[path] = next_++;
}

TextureId HeadlessRender::CreateTexture(const RgbaImage& image) {
    // Pixels take four bytes each, so a 2 by 3 image must hold exactly 24.
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return 0;
    const TextureId id = next_++;
    made_.emplace(id, image);
    return id;
}

TextureId HeadlessRender::CreateTextureFromEncoded(std::span<const uint8_t> bytes, Vec2i maxSize, Vec2i* size,
                                                   std::string* why) {
    if (!imageDecoder) return RenderBackend::CreateTextureFromEncoded(bytes, maxSize, size, why);
    if (size) *size = {};
    RgbaImage image;
    std::string reason;
    if (!imageDecoder(bytes, maxSize, image, reason)) {
        if (why) *why = reason;
        return 0;
    }
    const TextureId id = CreateTexture(image);
    if (id && size) *size = {image.width, image.height};
    if (!id && why) *why = "no texture could be made for it";
    return id;
}

bool HeadlessRender::UpdateTexture(TextureId texture, Vec2i at, const RgbaImage& image) {
    auto it = made_.find(texture);
    if (it == made_.end() || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return false;
    RgbaImage& into = it->second;
    // An update that does not fit is refused whole, not cropped: width 4 at x = 6 needs 10 columns
    // and fails on a texture 8 wide.
    if (at.x < 0 || at.y < 0 || image.width < 1 || image.height < 1 || at.x + image.width > into.width ||
        at.y + image.height > into.height)
        return false;
    // Rows are copied one by one because the two widths can differ. At (2, 1) in a texture 8 wide,
    // the first row lands at byte (1 * 8 + 2) * 4 = 40.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.pixels[size_t(y) * size_t(image.width) * 4], size_t(image.width) * 4,
                    &into.pixels[(size_t(at.y + y) * size_t(into.width) + size_t(at.x)) * 4]);
    return true;
}

const RgbaImage* HeadlessRender::Made(TextureId texture) const {
    auto it = made_.find(texture);
    return it == made_.end() ? nullptr : &it->second;
}

}  // namespace engine
