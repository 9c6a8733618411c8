/*
 * Keeps the player's progress as one shared in-memory record, loaded from the JSON text under
 * "Data" and written back by Save. Instance loads it on first use through Init, which then adds
 * entries for missing catalogue worlds and brings values into range; these repairs stay in memory
 * until the next Save. When the stored text cannot be read, it is held as a pending backup and a
 * default record takes its place. Save writes that backup before the new record.
 */
#include "framework/data_manager.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "framework/game_information.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/statics.h"
#include "platform/engine/values/json_depth.h"
#include "platform/store/key_value_store.h"

namespace hexfill {
namespace {

constexpr std::string_view dataKey = "Data";
constexpr std::string_view BACKUP_KEY = "Data_corrupt_backup";

std::unique_ptr<DataManager>& InstanceSlot() {
    static engine::Resettable<std::unique_ptr<DataManager>> slot;
    return slot.value;
}

// A damaged "Data" text that is still to be kept under a backup key: it is written just before the
// record that replaces it, so it can never be overwritten unkept, even when the first write fails.
struct Backup {
    std::string key;
    std::string text;
};
std::optional<Backup>& PendingBackup() {
    static engine::Resettable<std::optional<Backup>> slot;
    return slot.value;
}

engine::KeyValueStore& Store() {
    return engine::KeyValueStore::Current();
}

int32_t ReadInt(const nlohmann::json& object, const char* name, int32_t fallback, const std::string& where) {
    const auto it = object.find(name);
    // An absent field keeps the fallback, while one that is present but wrong rejects the whole
    // record.
    if (it == object.end()) return fallback;
    if (!it->is_number_integer()) throw ProgressFormatError(where + "\"" + name + "\" is not a whole number");
    constexpr int64_t LOW = std::numeric_limits<int32_t>::min();
    constexpr int64_t HIGH = std::numeric_limits<int32_t>::max();
    // Unsigned values are compared as uint64_t, because a huge one read as signed would wrap:
    // 18446744073709551615 would become -1 and pass. 2147483647 is accepted and 2147483648
    // refused.
    const bool inRange = it->is_number_unsigned() ? it->get<uint64_t>() <= static_cast<uint64_t>(HIGH)
                                                  : it->get<int64_t>() >= LOW && it->get<int64_t>() <= HIGH;
    if (!inRange) throw ProgressFormatError(where + "\"" + name + "\" is out of range");
    return static_cast<int32_t>(it->get<int64_t>());
}

}  // namespace

DataManager& DataManager::Instance() {
    // Init can throw after it has filled the slot, when only the write failed; the next call then
    // finds the record and does not load again.
    if (!InstanceSlot()) Init();
    return *InstanceSlot();
}

bool DataManager::HasInstance() {
    return InstanceSlot() != nullptr;
}

void DataManager::Init() {
    // The record is completed even when writing it fails, so that no screen ever meets a record
    // without its worlds; the failure still reaches the caller.
    std::exception_ptr saveFailure;
    try {
        Load();
    } catch (const engine::StoreError&) {
        // With no record at all there is nothing to complete, so the error goes straight out.
        // Otherwise it is held until the steps below have run.
        if (!InstanceSlot()) throw;
        saveFailure = std::current_exception();
    }
    AddMissingWorlds(*InstanceSlot());
    FitToCatalogue(*InstanceSlot());
    FitToRanges(*InstanceSlot());
    if (saveFailure) std::rethrow_exception(saveFailure);
}

void DataManager::FitToCatalogue(DataManager& record) {
    const GameInformation* catalogue = GameInformation::Instance();
    if (!catalogue) return;
    for (WorldData& entry : record.worldDatas) {
        const WorldInfo* world = catalogue->FindWorld(entry.worldId);
        if (!world) continue;  // a world that left the catalogue keeps its entry untouched
        const auto levels = static_cast<int32_t>(world->gameLevels.size());
        // The upper end is the level count itself, meaning all cleared: in a world of 60 levels,
        // 75 becomes 60 and -3 becomes 0.
        entry.numberOfLevelCleared = std::clamp(entry.numberOfLevelCleared, int32_t{0}, levels);
    }
    if (const WorldInfo* selected = catalogue->FindWorld(record.selectedWorldId)) {
        const auto levels = static_cast<int32_t>(selected->gameLevels.size());
        // The last valid index is levels - 1. For a world without levels that would be -1, below
        // the lower bound, which std::clamp does not allow, so the inner max raises it to 0.
        record.selectedLevelIndex =
            std::clamp(record.selectedLevelIndex, int32_t{0}, std::max(levels - 1, int32_t{0}));
    }
}

void DataManager::FitToRanges(DataManager& record) {
    record.numberOfHint = std::max(record.numberOfHint, int32_t{0});
    record.numberOfGameForRewardBox =
        std::clamp(record.numberOfGameForRewardBox, int32_t{0}, GAMES_PER_REWARD_BOX - 1);
}

void DataManager::AddMissingWorlds(DataManager& record) {
    const GameInformation* catalogue = GameInformation::Instance();
    if (!catalogue) return;
    for (const WorldInfo& world : catalogue->worldInfos) {
        bool present = false;
        // The search covers entries added earlier in this loop too, so a world id repeated in the
        // catalogue still gets a single entry.
        for (const WorldData& entry : record.worldDatas)
            if (entry.worldId == world.worldId) present = true;
        if (!present) record.worldDatas.push_back({world.worldId, 0});
    }
}

void DataManager::Load() {
    engine::KeyValueStore& store = Store();
    if (!store.HasKey(dataKey)) {
        ResetToDefault();
        return;
    }
    // A record is a text; a value of another kind under the key (which something else wrote) is
    // kept like a damaged text, not read as "{}" and then overwritten.
    const std::optional<engine::KeyValueStore::AnyValue> stored = store.GetAny(dataKey);
    // Should the store give no value here after all, "{}" parses to a record of defaults and no
    // backup is made.
    const std::string text = stored ? stored->text : std::string("{}");
    try {
        if (stored && stored->kind != "string")
            throw ProgressFormatError("it is stored as " + stored->kind + ", not as a text");
        InstanceSlot() = std::make_unique<DataManager>(FromJson(text));
    } catch (const ProgressFormatError& e) {
        // This must be set before ResetToDefault, whose Save writes it ahead of the new record.
        PendingBackup() = Backup{FreeBackupKey(), text};
        engine::Log::Error("Saved progress under \"Data\" cannot be read (" + std::string(e.what()) +
                           "); keeping it under \"" + PendingBackup()->key + "\" and starting a new record");
        ResetToDefault();
    }
}

void DataManager::Save() {
    if (!InstanceSlot()) return;
    engine::KeyValueStore& store = Store();
    if (PendingBackup()) {
        // If this write throws, the backup stays pending and "Data" is not yet touched, so a later
        // Save tries both again.
        store.SetString(PendingBackup()->key, PendingBackup()->text);
        PendingBackup().reset();
    }
    store.SetString(dataKey, InstanceSlot()->ToJson());
}

void DataManager::ResetToDefault() {
    // The slot is filled before Save, so a failed write still leaves a record for Init to
    // complete.
    InstanceSlot() = std::make_unique<DataManager>();
    Save();
}

std::string DataManager::ToJson() const {
    // ordered_json keeps fields in the order set here, where plain json would sort them by name;
    // FromJson looks them up by name and does not depend on it.
    nlohmann::ordered_json worlds = nlohmann::ordered_json::array();
    for (const WorldData& w : worldDatas) {
        nlohmann::ordered_json entry;
        entry["worldId"] = w.worldId;
        entry["numberOfLevelCleared"] = w.numberOfLevelCleared;
        worlds.push_back(std::move(entry));
    }
    nlohmann::ordered_json out;
    out["selectedWorldId"] = selectedWorldId;
    out["selectedLevelIndex"] = selectedLevelIndex;
    out["worldDatas"] = std::move(worlds);
    out["numberOfHint"] = numberOfHint;
    out["numberOfGameForRewardBox"] = numberOfGameForRewardBox;
    return out.dump();
}

DataManager DataManager::FromJson(std::string_view text) {
    // Depth is checked on the raw text before parsing, so input nested too deeply is reported as a
    // ProgressFormatError like other damage.
    if (const auto deep = engine::JsonTooDeep(text)) throw ProgressFormatError("the record is " + *deep);
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax errors: a number too large for a double is the library's out_of_range.
        throw ProgressFormatError(std::string("not valid JSON: ") + e.what());
    }
    if (!root.is_object()) throw ProgressFormatError("not a JSON object");
    DataManager record;
    record.selectedWorldId = ReadInt(root, "selectedWorldId", record.selectedWorldId, "");
    record.selectedLevelIndex = ReadInt(root, "selectedLevelIndex", record.selectedLevelIndex, "");
    record.numberOfHint = ReadInt(root, "numberOfHint", record.numberOfHint, "");
    record.numberOfGameForRewardBox =
        ReadInt(root, "numberOfGameForRewardBox", record.numberOfGameForRewardBox, "");
    if (const auto it = root.find("worldDatas"); it != root.end()) {
        if (!it->is_array()) throw ProgressFormatError("\"worldDatas\" is not an array");
        for (size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& entry = (*it)[i];
            const std::string where = "worldDatas[" + std::to_string(i) + "].";
            if (!entry.is_object())
                throw ProgressFormatError("worldDatas[" + std::to_string(i) + "] is not an object");
            WorldData data;
            data.worldId = ReadInt(entry, "worldId", 0, where);
            data.numberOfLevelCleared = ReadInt(entry, "numberOfLevelCleared", 0, where);
            record.worldDatas.push_back(data);
        }
    }
    return record;
}

std::string DataManager::FreeBackupKey() {
    engine::KeyValueStore& store = Store();
    std::string key(BACKUP_KEY);
    // Tries "Data_corrupt_backup", then "Data_corrupt_backup_1", "_2" and so on until a key is
    // free, so earlier backups are not overwritten. The key is only chosen here; Save writes to it
    // later.
    for (int n = 1; store.HasKey(key); ++n) key = std::string(BACKUP_KEY) + "_" + std::to_string(n);
    return key;
}

}  // namespace hexfill
