#include "platform/engine/drawing/hex_texture_cache.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/drawing/hex_shapes.h"

namespace engine {
namespace {

uint32_t Byte(float channel) {
    return uint32_t(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

// Shelves come in steps of this many pixels, so that looks of about one height share them.
constexpr int SHELF_STEP = 8;

}  // namespace

HexTextureCache::Key HexTextureCache::KeyOf(HexLookId look, Vec2 pixelSize, Color c) {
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
    entries_.clear();
    if (backend_)
        for (const Page& p : pages_)
            if (p.id) backend_->DestroyTexture(p.id);
    pages_.clear();
    backend_ = nullptr;
}

void HexTextureCache::Forget(size_t page) {
    std::erase_if(entries_, [page](const auto& e) { return e.second.page == page; });
    pages_[page].shelves.clear();
    pages_[page].top = 0;
}

void HexTextureCache::BeginFrame(uint64_t looksRevision) {
    ++frame_;
    madeThisFrame_ = 0;
    if (looksRevision != revision_) {
        entries_.clear();
        for (size_t i = 0; i < pages_.size(); ++i) Forget(i);
        revision_ = looksRevision;
    }
    // After a resize every hexagon has a new size: a page whose looks have all gone unused long
    // enough is emptied, so the next looks fill it from the start rather than after it.
    if (frame_ % 64 == 0)
        for (size_t i = 0; i < pages_.size(); ++i)
            if (pages_[i].top > 0 && frame_ - pages_[i].lastUsed > UNUSED_FRAMES) Forget(i);
}

std::optional<Vec2i> HexTextureCache::PlaceOn(Page& page, int width, int height, RenderBackend& backend) {
    const int shelfHeight = (height + SHELF_STEP - 1) / SHELF_STEP * SHELF_STEP;
    for (Shelf& s : page.shelves)
        if (s.height == shelfHeight && s.x + width <= PAGE_WIDTH) {
            const Vec2i at{s.x, s.y};
            s.x += width;
            return at;
        }
    if (page.top + shelfHeight > PAGE_HEIGHT) return std::nullopt;
    // A page starts with nothing to rely on, and an emptied one with the looks it held: a new shelf
    // is cleared first, so the filtering at a look's edge only ever mixes in transparent pixels.
    RgbaImage band;
    band.width = PAGE_WIDTH;
    band.height = shelfHeight;
    band.pixels.assign(size_t(PAGE_WIDTH) * size_t(shelfHeight) * 4, 0);
    if (!backend.UpdateTexture(page.id, {0, page.top}, band)) return std::nullopt;
    page.shelves.push_back({page.top, shelfHeight, width});
    const Vec2i at{0, page.top};
    page.top += shelfHeight;
    return at;
}

std::optional<std::pair<size_t, Vec2i>> HexTextureCache::Place(int width, int height,
                                                               RenderBackend& backend) {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (auto at = PlaceOn(pages_[i], width, height, backend)) return std::pair{i, *at};
    if (pages_.size() < MAX_PAGES) {
        Page page;
        page.id = backend.CreateBlankTexture({PAGE_WIDTH, PAGE_HEIGHT});
        if (!page.id) return std::nullopt;
        pages_.push_back(std::move(page));
        if (auto at = PlaceOn(pages_.back(), width, height, backend))
            return std::pair{pages_.size() - 1, *at};
        return std::nullopt;
    }
    // Every page is full: empty the one unused longest, unless this frame has drawn from it.
    size_t stalest = 0;
    for (size_t i = 1; i < pages_.size(); ++i)
        if (pages_[i].lastUsed < pages_[stalest].lastUsed) stalest = i;
    if (pages_[stalest].lastUsed >= frame_) return std::nullopt;
    Forget(stalest);
    if (auto at = PlaceOn(pages_[stalest], width, height, backend)) return std::pair{stalest, *at};
    return std::nullopt;
}

std::optional<HexTextureCache::Texture> HexTextureCache::Get(const Key& key, const HexLook& look,
                                                             bool mayMake, RenderBackend& backend) {
    if (backend_ && backend_ != &backend) Clear();  // another backend: the old ids mean nothing to it
    backend_ = &backend;
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        const Vec2 size{float(key.width) / 16, float(key.height) / 16};
        if (!mayMake || madeThisFrame_ >= MAX_MADE_PER_FRAME || size.x < 1 || size.y < 1 ||
            size.x > MAX_SIDE || size.y > MAX_SIDE)
            return std::nullopt;
        RgbaImage image;
        const Color colour{float(key.rgba >> 24) / 255, float((key.rgba >> 16) & 0xff) / 255,
                           float((key.rgba >> 8) & 0xff) / 255, float(key.rgba & 0xff) / 255};
        RasteriseHexLook(look, size, colour, image);
        const auto place = Place(image.width, image.height, backend);
        if (!place) return std::nullopt;
        ++madeThisFrame_;
        ++made_;
        if (!backend.UpdateTexture(pages_[place->first].id, place->second, image)) return std::nullopt;
        it = entries_
                 .emplace(key,
                          Entry{place->first, place->second.x, place->second.y, image.width, image.height})
                 .first;
    }
    Entry& e = it->second;
    e.lastUsed = frame_;
    pages_[e.page].lastUsed = frame_;
    constexpr float INV_W = 1.f / PAGE_WIDTH, INV_H = 1.f / PAGE_HEIGHT;
    return Texture{pages_[e.page].id,
                   {float(e.width), float(e.height)},
                   {float(e.x) * INV_W, float(e.y) * INV_H, float(e.width) * INV_W, float(e.height) * INV_H}};
}

}  // namespace engine
