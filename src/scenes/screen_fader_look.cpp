#include "scenes/screen_fader_look.h"

#include <memory>

#include "framework/screen_fader.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/animator.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/tween.h"
#include "scenes/scene_kit.h"

namespace hexfill::scenes {
namespace {

// A fade state eases the image's alpha from wherever it is when the state is entered, so a fade that
// interrupts the other one never jumps.
engine::Animator::State FadeState(const char* name, engine::Image* image, float toAlpha) {
    auto from = std::make_shared<float>(0.f);
    engine::Animator::State s;
    s.name = name;
    s.duration = ScreenFader::DURATION;
    s.onEnter = [image, from] { *from = image->alpha(); };
    s.animate = [image, from, toAlpha](float t) {
        image->SetAlpha(engine::Lerp(*from, toAlpha, engine::Evaluate(engine::Ease::InOutQuad, t)));
    };
    return s;
}

}  // namespace

ScreenFader* BuildScreenFader(engine::Object* parent) {
    engine::Object* root = engine::Object::Create("ScreenFader", parent);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->matchWidthOrHeight = 1;
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortOrder = FADER_SORT_ORDER;

    engine::Object* cover = engine::Object::Create("image", root);
    cover->SetAnchors({0, 0}, {1, 1});
    cover->SetOffsets({0, 0}, {0, 0});
    auto* image = cover->AddComponent<engine::Image>();
    image->color = palette::UNDERLAY;
    image->SetAlpha(0);
    image->raycastTarget = true;  // while it shows, the scene below takes no pointer
    image->SetEnabled(false);

    auto* fader = root->AddComponent<ScreenFader>();
    if (!fader->isInstance()) return fader;  // a copy on its way out needs no look
    auto* animator = root->AddComponent<engine::Animator>();
    animator->AddState(FADER_CLEAR_STATE);
    animator->AddState(FadeState(ScreenFader::FADED_OUT_STATE, image, 1));
    animator->AddState(FadeState(FADER_IN_STATE, image, 0));
    animator->AddTransition(engine::Animator::ANY_STATE, ScreenFader::FADED_OUT_STATE, ScreenFader::FADE_OUT);
    animator->AddTransition(engine::Animator::ANY_STATE, FADER_IN_STATE, ScreenFader::FADE_IN);
    fader->animator = animator->handleAs<engine::Animator>();
    fader->image = image->handleAs<engine::Image>();
    return fader;
}

}  // namespace hexfill::scenes
