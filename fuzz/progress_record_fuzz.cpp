// Any bytes as the stored progress record. Only ProgressFormatError may leave the reader, and a record
// that is read writes back to a text that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/data_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hexfill;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const DataManager record = DataManager::FromJson(text);
        const DataManager again = DataManager::FromJson(record.ToJson());
        if (again.selectedWorldId != record.selectedWorldId ||
            again.selectedLevelIndex != record.selectedLevelIndex || again.worldDatas != record.worldDatas ||
            again.numberOfHint != record.numberOfHint ||
            again.numberOfGameForRewardBox != record.numberOfGameForRewardBox) {
            __builtin_trap();
        }
    } catch (const ProgressFormatError&) {
    }
    return 0;
}
