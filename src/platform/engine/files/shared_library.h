#pragma once
// A library the desktop build loads when it is first needed rather than with the program. Every
// library loaded at start costs start-up time (the GL driver loaded after it resolves its symbols
// through every library already there) and resident memory; one that the first frame does not need
// (the HTTP transport, the Ogg Vorbis decoder, the picture decoders) waits for its first
// use. It is loaded into a scope of its own, so its symbols never stand in for anyone else's, and
// it stays loaded for the rest of the run, as a linked library would, since the functions taken from
// it may be called at any time after.
#include <dlfcn.h>

#include <mutex>
#include <string>
#include <utility>

namespace engine {

class SharedLibrary {
  public:
    explicit SharedLibrary(const char* name) : name_(name), handle_(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) {
            const char* error = dlerror();
            failure_ = name_ + " could not be loaded: " + (error ? error : "unknown reason");
        }
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Points fn at the library's function of that name; null, and the library no longer ok, when
    // the library has none.
    template <class Function>
    void Take(Function& fn, const char* symbol) {
        fn = handle_ ? reinterpret_cast<Function>(dlsym(handle_, symbol)) : nullptr;
        if (!fn && failure_.empty()) failure_ = name_ + " has no " + symbol;
    }

    // Loaded, and every function asked for so far found.
    bool ok() const { return failure_.empty(); }
    // Why not, for the log.
    const std::string& failure() const { return failure_; }

    // The table of functions `fill(library, table)` takes from the library `name`, loaded on the first
    // call and kept for the run. `fill` answers why the table cannot be used once taken (empty when it
    // can). Null, with the reason in *why, when the library, one of its functions or `fill` failed.
    template <class Table, class Fill>
    static const Table* LoadOnce(const char* name, std::string* why, Fill fill) {
        static Table table;
        static const Table* loaded = nullptr;
        static std::string failure;
        static std::once_flag once;
        std::call_once(once, [&] {
            static SharedLibrary library(name);
            std::string refused = fill(library, table);
            if (!library.ok())
                failure = library.failure();
            else if (!refused.empty())
                failure = std::move(refused);
            else
                loaded = &table;
        });
        if (!loaded && why) *why = failure;
        return loaded;
    }

  private:
    std::string name_;
    void* handle_;
    std::string failure_;
};

}  // namespace engine
