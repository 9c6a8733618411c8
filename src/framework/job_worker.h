#pragma once
// The framework's hook holder: lives with the application-wide objects and lets code hear about
// scene entries without a scene controller of its own. The scene controllers raise onEnterScene with
// their scene's name as they start, and the rate button raises onLink2Store before it opens the store
// page; the game itself registers no listener.
#include <string>

#include "platform/engine/objects/listener_list.h"
#include "platform/engine/objects/singleton.h"

namespace hexfill {

class JobWorker : public engine::Singleton<JobWorker> {
  public:
    engine::ListenerList<const std::string&> onEnterScene{"JobWorker.onEnterScene"};
    engine::ListenerList<> onLink2Store{"JobWorker.onLink2Store"};
};

}  // namespace hexfill
