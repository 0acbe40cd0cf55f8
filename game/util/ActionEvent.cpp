/*
 * Keeps the handlers in an immutable shared list that each change replaces under the lock. Readers
 * take a snapshot of the pointer and work on it unlocked. A null pointer stands for the empty
 * list.
 */
#include "game/util/ActionEvent.h"

#include <algorithm>

namespace velmoro {

ActionEvent::ActionEvent(ActionEvent&& other) noexcept {
    std::lock_guard lock(other.mutex_);
    list_ = std::move(other.list_);
    next_ = other.next_;
}

ActionEvent& ActionEvent::operator=(ActionEvent&& other) noexcept {
    if (this == &other) return *this;
    // Locks both mutexes together, so two threads assigning in opposite directions cannot
    // deadlock.
    std::scoped_lock lock(mutex_, other.mutex_);
    list_ = std::move(other.list_);
    // The larger counter wins, so a token already given out by either list is not issued again
    // here: with 5 and 3, the next is 5.
    next_ = std::max(next_, other.next_);
    return *this;
}

ActionEvent::Token ActionEvent::Add(Handler handler) {
    std::lock_guard lock(mutex_);
    auto list = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
    Token token = next_++;
    list->push_back({token, std::move(handler)});
    list_ = std::move(list);
    return token;
}

void ActionEvent::Remove(Token token) {
    std::lock_guard lock(mutex_);
    if (!list_) return;
    auto list = std::make_shared<List>(*list_);
    list->erase(std::remove_if(list->begin(), list->end(), [token](const Entry& e) { return e.token == token; }),
                list->end());
    // Back to null when the last entry goes, since empty() tests only the pointer.
    list_ = list->empty() ? nullptr : std::move(list);
}

void ActionEvent::Clear() {
    std::lock_guard lock(mutex_);
    list_.reset();
}

std::shared_ptr<const ActionEvent::List> ActionEvent::Snapshot() const {
    std::lock_guard lock(mutex_);
    return list_;
}

bool ActionEvent::empty() const { return !Snapshot(); }

size_t ActionEvent::size() const {
    auto list = Snapshot();
    return list ? list->size() : 0;
}

void ActionEvent::Invoke() const {
    // The snapshot keeps its handlers alive even if one of them calls Clear.
    auto list = Snapshot();
    if (!list) return;
    for (auto& e : *list)
        if (e.handler) e.handler();
}

ActionEvent ActionEvent::TakeAll() {
    ActionEvent taken;
    std::lock_guard lock(mutex_);
    // next_ stays as it is, so later tokens differ from those of the entries taken.
    taken.list_ = std::move(list_);
    list_.reset();
    return taken;
}

} // namespace velmoro
