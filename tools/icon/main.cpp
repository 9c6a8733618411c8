// hexfill-icon SIZE FILE [SIZE FILE ...]: draws the game's icon at each size (pixels, square) into a
// PNG file. The browser build's manifest names these pictures.
#include <iostream>
#include <string>

#include "hexfill/version.h"
#include "icon/app_icon.h"
#include "platform/sdl/png_file.h"

int main(int argc, char** argv) {
    if (hexfill::AsksForVersion(argc, argv)) return hexfill::PrintVersion("hexfill-icon");
    if (argc < 3 || argc % 2 == 0) {
        std::cerr << "usage: hexfill-icon SIZE FILE [SIZE FILE ...] | --version\n";
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string text = argv[i];
        const bool digits =
            !text.empty() && text.size() <= 4 && text.find_first_not_of("0123456789") == std::string::npos;
        const int size = digits ? std::stoi(text) : 0;
        if (size < 16 || size > 4096) {
            std::cerr << "hexfill-icon: a size is a whole number of pixels from 16 to 4096, not \"" << text
                      << "\"\n";
            return 2;
        }
        std::string why;
        if (!engine::WritePngFile(hexfill::icon::DrawAppIcon(size), argv[i + 1], &why)) {
            std::cerr << "hexfill-icon: " << argv[i + 1] << ": " << why << "\n";
            return 1;
        }
    }
    return 0;
}
