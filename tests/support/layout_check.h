#pragma once
// The render tests' layout check: what a player reads or touches lies on the screen, clear of
// everything else, and every label's text, as the SDL front end drew it, stays inside its box.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/sdl/sdl_text_renderer.h"

namespace hexfill::test {

// An object of the loaded scenes by its path from one of their roots.
inline engine::Object* FindInScene(const std::string& path) {
    for (const auto& root : engine::SceneManager::GetActiveScene().roots())
        if (engine::Object* o = root->FindChild(path)) return o;
    return nullptr;
}

// An object's rectangle on the screen, in pixels, rows counted from the bottom.
inline engine::Rect ScreenRect(const engine::Object* o) {
    const engine::Rect r = o->localRect();
    // Through the object's own canvas: an overlay canvas (the alert panel's) is no camera's.
    const auto* canvas = o->GetComponentInParent<engine::Canvas>();
    auto screen = [canvas](engine::Vec3 world) {
        return canvas ? canvas->WorldToScreen(world) : engine::Camera::main()->WorldToScreenPoint(world);
    };
    const engine::Vec2 a = screen(o->TransformPoint({r.x, r.y, 0}));
    const engine::Vec2 b = screen(o->TransformPoint({r.xMax(), r.yMax(), 0}));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

inline engine::Rect ToRect(const SDL_Rect& r) {
    return {float(r.x), float(r.y), float(r.w), float(r.h)};
}

// Every one of these lies wholly on the screen, and no two of them overlap. The banner's place
// may be wider than a narrow phone: the banner is fitted to the screen when it is shown.
inline void ExpectLaidOutApart(SDL_Renderer* renderer, const std::vector<std::string>& paths) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<engine::Rect> rects;
    for (const std::string& path : paths) {
        const engine::Object* o = FindInScene(path);
        ASSERT_NE(o, nullptr) << path;
        const engine::Rect r = ScreenRect(o);
        if (path != "CrossPromotionSlot") {
            EXPECT_GE(r.x, -0.5f) << path;
            EXPECT_LE(r.xMax(), float(w) + 0.5f) << path;
        }
        EXPECT_GE(r.y, -0.5f) << path;
        EXPECT_LE(r.yMax(), float(h) + 0.5f) << path;
        rects.push_back(r);
    }
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(Overlap(rects[i], rects[j])) << paths[i] << " and " << paths[j];
}

// The labels of the last frame drawn: each one's text lies inside its box (the front end draws a
// label that would overflow smaller), and a label whose box is on the screen is drawn on it. The
// labels below `layer` that show also keep clear of each other.
inline void ExpectTextsFitApart(const engine::SdlTextRenderer& text, SDL_Renderer* renderer,
                                const engine::Object* layer) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const std::vector<engine::SdlTextRenderer::Placement>& placements = text.Placements();
    ASSERT_FALSE(placements.empty()) << "no label was drawn";
    for (const auto& p : placements) {
        const engine::Rect drawn = ToRect(p.drawn);
        EXPECT_GE(drawn.x, p.box.x - 1) << p.text;
        EXPECT_LE(drawn.xMax(), p.box.xMax() + 1) << p.text;
        EXPECT_GE(drawn.y, p.box.y - 1) << p.text;
        EXPECT_LE(drawn.yMax(), p.box.yMax() + 1) << p.text;
        const bool boxOnScreen =
            p.box.x >= 0 && p.box.xMax() <= float(w) && p.box.y >= 0 && p.box.yMax() <= float(h);
        if (boxOnScreen) {
            EXPECT_GE(drawn.x, -0.5f) << p.text;
            EXPECT_LE(drawn.xMax(), float(w) + 0.5f) << p.text;
        }
    }

    // The layer's labels that were drawn, by their text and where their box is.
    struct Shown {
        std::string name;
        engine::Rect drawn;
    };
    std::vector<Shown> shown;
    std::vector<const engine::Object*> stack{layer};
    while (!stack.empty()) {
        const engine::Object* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        for (size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
        const auto* label = o->GetComponent<engine::Text>();
        if (!label || !label->enabled() || label->text.empty()) continue;
        // The camera counts rows from the bottom, the front end from the top.
        const engine::Rect box = ScreenRect(o);
        const float top = float(h) - box.yMax();
        for (const auto& p : placements) {
            if (p.text == label->text && std::abs(p.box.x - box.x) < 2 && std::abs(p.box.y - top) < 2) {
                shown.push_back({o->name + " \"" + label->text + "\"", ToRect(p.drawn)});
                break;
            }
        }
    }
    ASSERT_FALSE(shown.empty()) << "none of " << layer->name << "'s labels was drawn";
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(Overlap(shown[i].drawn, shown[j].drawn))
                << shown[i].name << " and " << shown[j].name;
}

}  // namespace hexfill::test
