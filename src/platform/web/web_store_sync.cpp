#include "platform/web/web_store_sync.h"

#include <emscripten.h>

#include <filesystem>
#include <system_error>

namespace engine {
namespace {

int completed = 0, failed = 0;
WebStoreSync* loading = nullptr;

}  // namespace

WebStoreSync::WebStoreSync(std::string folder) : folder_(std::move(folder)) {}

int WebStoreSync::CompletedSyncs() {
    return completed;
}

int WebStoreSync::FailedSyncs() {
    return failed;
}

void WebStoreSync::Load(std::function<void()> done) {
    done_ = std::move(done);
    loading = this;
    EM_ASM(
        {
            const folder = UTF8ToString($0);
            try {
                FS.mkdirTree(folder);
            } catch (e) {
            }
            FS.mount(IDBFS, {}, folder);
            FS.syncfs(
                true, function(error) {
                    if (error) err('The saved data could not be read from IndexedDB: ' + error);
                    Module['_hexfill_web_store_loaded']();
                });
        },
        folder_.c_str());
}

void WebStoreSync::FinishLoad() {
    lastSignature_ = Signature();  // what was read back is on IndexedDB already
    if (auto done = std::move(done_)) done();
}

std::string WebStoreSync::Signature() const {
    // Names, sizes and times of every file: any write the store commits changes one of them.
    std::string signature;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const auto size = static_cast<long long>(entry.is_regular_file(error) ? entry.file_size(error) : 0);
        const auto time = static_cast<long long>(entry.last_write_time(error).time_since_epoch().count());
        signature +=
            entry.path().filename().string() + ":" + std::to_string(size) + ":" + std::to_string(time) + ";";
    }
    return signature;
}

void WebStoreSync::SyncIfChanged() {
    std::string now = Signature();
    if (now == lastSignature_) return;
    lastSignature_ = std::move(now);
    SyncNow();
}

void WebStoreSync::SyncNow() {
    lastSignature_ = Signature();
    EM_ASM({
        // One write at a time; a change made while one runs is written by the one after it.
        if (Module['hexfillSyncing']) {
            Module['hexfillSyncAgain'] = true;
            return;
        }
        const write = function() {
            Module['hexfillSyncing'] = true;
            Module['hexfillSyncAgain'] = false;
            FS.syncfs(
                false, function(error) {
                    Module['hexfillSyncing'] = false;
                    Module['_hexfill_web_store_synced'](error ? 0 : 1);
                    if (error) err('The saved data could not be written to IndexedDB: ' + error);
                    if (Module['hexfillSyncAgain']) write();
                });
        };
        write();
    });
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void hexfill_web_store_loaded() {
    if (engine::WebStoreSync* sync = engine::loading) {
        engine::loading = nullptr;
        sync->FinishLoad();
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void hexfill_web_store_synced(int ok) {
    ++(ok ? engine::completed : engine::failed);
}
