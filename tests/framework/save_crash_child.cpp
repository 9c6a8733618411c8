// The game's saving, run until it is killed: the real store file, the real progress record and the
// real small saved values, written from a component's update frame after frame of the headless
// engine. After each frame it writes the frame's number to stdout, as one line: every value of that
// frame and of the frames before was written when the line went out.
//   save_crash_child STORE_FILE
#include <unistd.h>

#include <cstdio>
#include <string>

#include "framework/common_utils.h"
#include "framework/data_manager.h"
#include "framework/save_crash_values.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/headless/headless_runner.h"
#include "platform/store/key_value_store.h"

namespace {

using namespace hexfill;

// One frame's saving, in the order play does it: a move count, then the progress record, then a
// placement text whose size changes from frame to frame (up to many pages in one write).
class SavingEveryFrame : public engine::Component {
  public:
    int32_t frame = 0;

  protected:
    void Update() override {
        CommonUtils::IncreaseNumMoves(test::CRASH_WORLD, test::CRASH_LEVEL);
        frame = CommonUtils::GetNumMoves(test::CRASH_WORLD, test::CRASH_LEVEL);
        DataManager::Instance().numberOfHint = frame;
        DataManager::Save();
        CommonUtils::SetLevelData(test::CRASH_WORLD, test::CRASH_LEVEL, test::PlacementOfFrame(frame));
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_crash_child STORE_FILE\n");
        return 2;
    }
    engine::Log::SetEchoToStderr(false);
    engine::KeyValueStore::SetCurrent(engine::KeyValueStore::Open(argv[1]));
    engine::HeadlessRunner runner;
    auto* saving = engine::Object::Create("saving")->AddComponent<SavingEveryFrame>();
    for (;;) {
        runner.Step();
        if (!engine::Log::Texts(engine::LogLevel::Error).empty()) {
            std::fprintf(stderr, "save_crash_child: %s\n",
                         engine::Log::Texts(engine::LogLevel::Error)[0].c_str());
            return 1;
        }
        const std::string line = std::to_string(saving->frame) + "\n";
        // One write per line, straight to the pipe: nothing waits in a buffer when the kill comes.
        if (write(STDOUT_FILENO, line.data(), line.size()) != ssize_t(line.size())) return 1;
    }
}
