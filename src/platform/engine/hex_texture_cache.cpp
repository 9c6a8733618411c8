/*
 * Keeps rasterised hexagons as backend textures, keyed by look, size and colour, within limits on
 * count and bytes. BeginFrame advances the frame number that Get stamps on entries, and both
 * ageing and eviction judge by that stamp. Get may answer with nothing, and the caller then has no
 * texture to draw with.
 */
#include "platform/engine/hex_texture_cache.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/hex_shapes.h"

namespace engine {
namespace {

uint32_t Byte(float channel) {
    return uint32_t(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

}  // namespace

HexTextureCache::Key HexTextureCache::KeyOf(HexLookId look, Vec2 pixelSize, Color c) {
    // Sizes are kept in sixteenths of a pixel, so 40.03 and 40 both become 640 and share a
    // texture; Get divides by 16 to get 40 back.
    return {look, int32_t(std::lround(pixelSize.x * 16)), int32_t(std::lround(pixelSize.y * 16)),
            Byte(c.r) << 24 | Byte(c.g) << 16 | Byte(c.b) << 8 | Byte(c.a)};
}

size_t HexTextureCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = k.look;
    h = h * 0x9e3779b97f4a7c15ull + uint32_t(k.width);
    h = h * 0x9e3779b97f4a7c15ull + uint32_t(k.height);
    h = h * 0x9e3779b97f4a7c15ull + k.rgba;
    return size_t(h ^ (h >> 29));
}

HexTextureCache::~HexTextureCache() {
    Clear();
}

void HexTextureCache::Clear() {
    while (!entries_.empty()) Erase(entries_.begin());
    // Cleared only after the entries are gone, because Erase needs the backend to destroy their
    // textures.
    backend_ = nullptr;
}

void HexTextureCache::Erase(std::unordered_map<Key, Entry, KeyHash>::iterator it) {
    if (it->second.id && backend_) backend_->DestroyTexture(it->second.id);
    bytes_ -= it->second.bytes;
    entries_.erase(it);
}

void HexTextureCache::BeginFrame(uint64_t looksRevision) {
    ++frame_;
    madeThisFrame_ = 0;
    // A key holds a look's id, not its content, so a new revision makes every stored image
    // doubtful.
    if (looksRevision != revision_) {
        while (!entries_.empty()) Erase(entries_.begin());
        revision_ = looksRevision;
    }
    // After a resize every hexagon has a new size: the old textures are dropped once they have
    // gone unused long enough, rather than holding memory until the bound pushes them out.
    if (frame_ % 64 == 0) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            // The iterator steps on before its old element is erased, which would otherwise
            // invalidate it.
            if (frame_ - it->second.lastUsed > UNUSED_FRAMES)
                Erase(it++);
            else
                ++it;
        }
    }
}

bool HexTextureCache::EvictOne() {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.lastUsed < frame_ && (oldest == entries_.end() || it->second.lastUsed < oldest->second.lastUsed))
            oldest = it;
    if (oldest == entries_.end()) return false;
    Erase(oldest);
    return true;
}

std::optional<HexTextureCache::Texture> HexTextureCache::Get(const Key& key, const HexLook& look, bool mayMake,
                                                             RenderBackend& backend) {
    if (backend_ && backend_ != &backend) Clear();  // another backend: the old ids mean nothing to it
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        // An entry with id 0 records a failed creation, so it is not tried again on every request.
        if (!it->second.id) return std::nullopt;
        return Texture{it->second.id, it->second.size};
    }
    const Vec2 size{float(key.width) / 16, float(key.height) / 16};
    if (!mayMake || madeThisFrame_ >= MAX_MADE_PER_FRAME || size.x < 1 || size.y < 1 || size.x > MAX_SIDE ||
        size.y > MAX_SIDE)
        return std::nullopt;
    RgbaImage image;
    // The colour comes from the key, so every request sharing the key gets the same image.
    const Color colour{float(key.rgba >> 24) / 255, float((key.rgba >> 16) & 0xff) / 255,
                       float((key.rgba >> 8) & 0xff) / 255, float(key.rgba & 0xff) / 255};
    RasteriseHexLook(look, size, colour, image);
    const size_t bytes = image.pixels.size();
    // An image above MAX_BYTES by itself is still accepted once the cache is empty.
    while (entries_.size() >= MAX_TEXTURES || (bytes_ + bytes > MAX_BYTES && !entries_.empty()))
        if (!EvictOne()) return std::nullopt;
    backend_ = &backend;
    ++madeThisFrame_;
    ++made_;
    Entry e;
    e.id = backend.CreateTexture(image);
    e.size = {float(image.width), float(image.height)};
    // A failed entry costs no bytes but does count towards MAX_TEXTURES.
    e.bytes = e.id ? bytes : 0;
    e.lastUsed = frame_;
    bytes_ += e.bytes;
    entries_.emplace(key, e);
    if (!e.id) return std::nullopt;
    return Texture{e.id, e.size};
}

}  // namespace engine
