#include "puzzle/board_owner.h"

#include "platform/engine/statics.h"

namespace hexfill {
namespace {
BoardOwner*& current() {
    static BoardOwner* owner = nullptr;
    static bool registered = engine::Statics::OnReset([] { owner = nullptr; });
    (void)registered;
    return owner;
}
}  // namespace

BoardOwner* BoardOwner::Current() {
    return current();
}
void BoardOwner::SetCurrent(BoardOwner* owner) {
    current() = owner;
}

}  // namespace hexfill
