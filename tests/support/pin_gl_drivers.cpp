// Keeps the GL drivers that SDL loads for an accelerated renderer mapped until the process ends.
// SDL unloads them again, and a leak report about their own allocations would then name no module;
// pinned, LeakSanitizer can name them and the suppressions in tests/lsan.supp can leave them out.
#include <dlfcn.h>

#include <initializer_list>

namespace {

struct PinGlDrivers {
    PinGlDrivers() {
        for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);  // absent drivers are simply skipped
    }
};

const PinGlDrivers pin;

}  // namespace
