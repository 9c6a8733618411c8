// Opens a store the way the game does and prints the integer under each key named, one a line; a
// store that does not open prints its reason and exits 2. The tests run it under the preloaded read
// shim, so that the fault is met by a whole process of its own.
//   hexfill_store_probe FILE KEY...
#include <iostream>

#include "platform/store/key_value_store.h"

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    try {
        auto store = engine::KeyValueStore::Open(argv[1]);
        for (int i = 2; i < argc; ++i) std::cout << store->GetInt(argv[i], -1) << "\n";
    } catch (const engine::StoreError& error) {
        std::cout << "StoreError: " << error.reason() << "\n";
        return 2;
    }
    return 0;
}
