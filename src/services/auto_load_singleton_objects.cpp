/*
 * Builds the listed templates in order when this loader is claimed, skipping empty ones.
 */
#include "services/auto_load_singleton_objects.h"

namespace hexfill {

void AutoLoadSingleTonObjects::OnClaimed() {
    for (const engine::Template<engine::Component>& entry : singletonObjects)
        if (entry) entry.Instantiate(nullptr);
}

}  // namespace hexfill
