#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace hexfill::synth {

// Every file the game loads, relative to the generated assets folder.
std::vector<std::string_view> SoundFileNames();

// Renders every sound and writes it under `outDir`/sounds/.
void WriteAllSounds(const std::filesystem::path& outDir);

}  // namespace hexfill::synth
