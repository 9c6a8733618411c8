/*
 * Gives named access to small play values, each read from or written to CPrefs on demand.
 * Per-level entries build their keys with LevelKey, so a getter and its setter must use the same
 * prefix. The level maker's handle is the one piece of state kept here, in memory.
 */
#include "framework/common_utils.h"

#include <utility>

#include "framework/c_prefs.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/statics.h"

namespace hexfill {
namespace {

// The underscore keeps pairs apart: world 1, level 12 ends in "1_12" and world 11, level 2 in
// "11_2", where both would otherwise end in "112".
std::string LevelKey(std::string_view prefix, int32_t world, int32_t level) {
    return std::string(prefix) + std::to_string(world) + "_" + std::to_string(level);
}

// Created on first use and shared by IsMakingLevel and SetLevelMaker.
engine::Handle<engine::Component>& MakerSlot() {
    static engine::Resettable<engine::Handle<engine::Component>> slot;
    return slot.value;
}

}  // namespace

std::string CommonUtils::GetLevelData(int32_t world, int32_t level) {
    return CPrefs::GetString(LevelKey("level_data_", world, level));
}

void CommonUtils::SetLevelData(int32_t world, int32_t level, std::string_view data) {
    CPrefs::SetString(LevelKey("level_data_", world, level), data);
}

int32_t CommonUtils::GetNumHint() {
    return CPrefs::GetInt("num_hint", 5);
}

void CommonUtils::SetNumHint(int32_t num) {
    CPrefs::SetInt("num_hint", num);
}

int32_t CommonUtils::GetNumMoves(int32_t world, int32_t level) {
    return CPrefs::GetInt(LevelKey("num_move_", world, level), 0);
}

void CommonUtils::IncreaseNumMoves(int32_t world, int32_t level) {
    CPrefs::SetInt(LevelKey("num_move_", world, level), GetNumMoves(world, level) + 1);
}

bool CommonUtils::IsGiftReceived(int32_t world, int32_t level) {
    return CPrefs::GetBool(LevelKey("received_gift_", world, level), false);
}

void CommonUtils::ReceiveGift(int32_t world, int32_t level) {
    CPrefs::SetBool(LevelKey("received_gift_", world, level), true);
}

bool CommonUtils::IsMakingLevel() {
    return bool(MakerSlot());
}

void CommonUtils::SetLevelMaker(engine::Handle<engine::Component> makerController) {
    MakerSlot() = std::move(makerController);
}

}  // namespace hexfill
