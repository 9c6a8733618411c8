#pragma once
// Makes the application-wide objects once per run, from templates, as the first screen of the run
// is built. Every screen carries a loader, so whichever screen a run starts on has them; the first
// loader keeps itself for the run, and a loader on a screen entered later creates nothing and stays
// inert. What each template holds (and its own once-per-run rule) is scene data: the game lists its
// one application template here, the same one its scene controllers fall back on, so there is one
// description of the application-wide objects and whichever comes first builds it.
#include <utility>
#include <vector>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/singleton.h"

namespace hexfill {

class AutoLoadSingleTonObjects
    : public engine::Singleton<AutoLoadSingleTonObjects,
                               engine::SingletonRules{true, engine::LaterCopy::StaysInert}> {
  public:
    // The list is given as the loader is added, because it is used as the loader wakes.
    explicit AutoLoadSingleTonObjects(std::vector<engine::Template<engine::Component>> objects = {})
        : singletonObjects(std::move(objects)) {}

    // Copied in list order by the first loader of the run; empty entries are skipped.
    std::vector<engine::Template<engine::Component>> singletonObjects;

    // The first loader of the run; null before one has woken.
    static AutoLoadSingleTonObjects* ins() { return Live(); }

  protected:
    void OnClaimed() override;
};

}  // namespace hexfill
