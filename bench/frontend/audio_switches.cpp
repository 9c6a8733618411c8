// Sets the game's sound and music switches in a data folder's store, as the switches on the
// settings screen would, so the idle benchmark can measure a game with sound and music off.
//   hexfill-audio-switches DATA_DIR on|off
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "framework/music.h"
#include "framework/sound.h"
#include "platform/store/key_value_store.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "on") != 0 && std::strcmp(argv[2], "off") != 0)) {
        std::fprintf(stderr, "usage: hexfill-audio-switches DATA_DIR on|off\n");
        return 2;
    }
    try {
        const bool on = std::strcmp(argv[2], "on") == 0;
        const std::filesystem::path store = std::filesystem::path(argv[1]) / engine::STORE_FILE_NAME;
        engine::KeyValueStore::SetCurrent(engine::KeyValueStore::Open(store.string()));
        hexfill::Sound::SetEnabled(on);
        hexfill::Music::SetEnabled(on, false);
        engine::KeyValueStore::ResetCurrent();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hexfill-audio-switches: %s\n", e.what());
        return 1;
    }
    return 0;
}
