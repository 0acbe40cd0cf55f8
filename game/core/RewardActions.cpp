/*
 * Keeps one table slot per reward, indexed by the enum value and pairing each action with the
 * owner whose life decides whether a lookup returns it.
 */
#include "game/core/RewardActions.h"

#include <array>
#include <utility>

namespace velmoro {

namespace {

struct Entry {
    Ref<Behaviour> owner;
    RewardActions::Action action;
};

// EpicCard must stay the last enumerator, because its value sizes the table.
constexpr size_t kActionCount = static_cast<size_t>(RewardAction::EpicCard) + 1;

std::array<Entry, kActionCount>& Table() {
    static std::array<Entry, kActionCount> table;
    return table;
}

} // namespace

void RewardActions::Set(RewardAction key, Ref<Behaviour> owner, Action action) {
    Table()[static_cast<size_t>(key)] = {std::move(owner), std::move(action)};
}

RewardActions::Action RewardActions::Find(RewardAction key) {
    const Entry& e = Table()[static_cast<size_t>(key)];
    return e.owner ? e.action : Action{};
}

void RewardActions::Clear() { Table().fill({}); }

} // namespace velmoro
