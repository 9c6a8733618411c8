// hexfill-synth OUTDIR: renders every sound effect and the music of the game into OUTDIR/sounds/.
#include <exception>
#include <iostream>

#include "hexfill/version.h"
#include "synth/sound_set.h"

int main(int argc, char** argv) {
    if (hexfill::AsksForVersion(argc, argv)) return hexfill::PrintVersion("hexfill-synth");
    if (argc != 2) {
        std::cerr << "usage: hexfill-synth OUTDIR | --version\n";
        return 2;
    }
    try {
        hexfill::synth::WriteAllSounds(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "hexfill-synth: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
