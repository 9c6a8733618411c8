/*
 * Passes load and write-back requests to the page's script and brings its answer back. Load stores
 * the callback, and the exported function at the end finds the waiting object through loading and
 * runs it.
 */
#include "platform/web/web_store_sync.h"

#include <emscripten.h>

// web_store.js
extern "C" {
void hexfill_store_open(const char* folder);
int hexfill_store_write_back(int durable);
int hexfill_store_completed();
int hexfill_store_failed();
}

namespace engine {
namespace {

WebStoreSync* loading = nullptr;

}  // namespace

WebStoreSync::WebStoreSync(std::string folder) : folder_(std::move(folder)) {}

int WebStoreSync::CompletedSyncs() {
    return hexfill_store_completed();
}

int WebStoreSync::FailedSyncs() {
    return hexfill_store_failed();
}

void WebStoreSync::Load(std::function<void()> done) {
    done_ = std::move(done);
    // Set before the script is called, so its answer finds this object, which must live until
    // then.
    loading = this;
    hexfill_store_open(folder_.c_str());
}

void WebStoreSync::FinishLoad() {
    if (auto done = std::move(done_)) done();
}

void WebStoreSync::SyncIfChanged() {
    hexfill_store_write_back(0);
}

void WebStoreSync::SyncNow() {
    hexfill_store_write_back(1);
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void hexfill_web_store_loaded() {
    if (engine::WebStoreSync* sync = engine::loading) {
        // Cleared first, so a repeated call from the page does nothing.
        engine::loading = nullptr;
        sync->FinishLoad();
    }
}
