/*
 * Collects reset callbacks and runs them on demand; entries stay registered afterwards.
 */
#include "platform/engine/objects/statics.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {
// Built on first use, so statics in other files can register during their own initialisation.
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

bool Statics::OnReset(std::function<void()> reset) {
    resets().push_back(std::move(reset));
    return true;
}

void Statics::ResetAll() {
    auto& r = resets();
    for (auto it = r.rbegin(); it != r.rend(); ++it) (*it)();
}

}  // namespace engine
