/*
 * Holds the single current-owner handle behind BoardOwner: setting it replaces the previous owner,
 * and readers get their own copy to resolve.
 */
#include "puzzle/board_owner.h"

#include "platform/engine/objects/statics.h"

namespace hexfill {
namespace {
engine::Handle<BoardOwner>& current() {
    static engine::Resettable<engine::Handle<BoardOwner>> owner;
    return owner.value;
}
}  // namespace

engine::Handle<BoardOwner> BoardOwner::Current() {
    return current();
}

void BoardOwner::SetCurrentHandle(engine::Handle<BoardOwner> owner) {
    current() = std::move(owner);
}

}  // namespace hexfill
