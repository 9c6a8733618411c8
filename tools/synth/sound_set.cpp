/*
 * Renders the effects and the music to WAV files. One table pairs each effect's relative path with
 * its generator, and both the name listing and the writing loop walk it, so they stay in step. The
 * music sits outside the table and is added last in both.
 */
#include "synth/sound_set.h"

#include "synth/main_music.h"
#include "synth/sound_effects.h"
#include "synth/wav_file.h"

namespace hexfill::synth {

namespace {

struct EffectFile {
    std::string_view name;
    Signal (*make)();
};

constexpr EffectFile EFFECTS[] = {
    {"sounds/select.wav", MakeSelect},        {"sounds/on_board.wav", MakeOnBoard},
    {"sounds/on_bottom.wav", MakeOnBottom},   {"sounds/replay.wav", MakeReplay},
    {"sounds/complete.wav", MakeComplete},    {"sounds/button.wav", MakeButton},
    {"sounds/row_appear.wav", MakeRowAppear},
};
constexpr std::string_view MUSIC_FILE = "sounds/music_main.wav";

}  // namespace

std::vector<std::string_view> SoundFileNames() {
    std::vector<std::string_view> names;
    for (const EffectFile& effect : EFFECTS) names.push_back(effect.name);
    names.push_back(MUSIC_FILE);
    return names;
}

void WriteAllSounds(const std::filesystem::path& outDir) {
    // Must come first, because WriteWav opens its file without creating folders.
    std::filesystem::create_directories(outDir / "sounds");
    for (const EffectFile& effect : EFFECTS) WriteWav(outDir / effect.name, effect.make());
    WriteWav(outDir / MUSIC_FILE, MakeMainMusic());
}

}  // namespace hexfill::synth
