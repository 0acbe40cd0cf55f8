#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velmoro {

// A list of handlers with no arguments, raised together (a reward completion, a value change).
// Add returns a token for Remove. Adding and removing are safe from any thread; Invoke runs the
// handlers registered when it started, in order, without holding the lock, so a handler may add
// or remove handlers (the change counts from the next Invoke).
// Cost: Add and Remove copy the list (it is short); Invoke allocates nothing.
class ActionEvent {
public:
    using Handler = std::function<void()>;
    using Token = uint64_t;

    Token Add(Handler handler);
    void Remove(Token token);
    void Clear();
    bool empty() const;
    size_t size() const;
    void Invoke() const;
    // Empties the list and hands back what it held, so the caller can run it once
    ActionEvent TakeAll();

    ActionEvent() = default;
    ActionEvent(ActionEvent&& other) noexcept;
    ActionEvent& operator=(ActionEvent&& other) noexcept;
    ActionEvent(const ActionEvent&) = delete;
    ActionEvent& operator=(const ActionEvent&) = delete;

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    using List = std::vector<Entry>;
    std::shared_ptr<const List> Snapshot() const;

    mutable std::mutex mutex_;
    std::shared_ptr<const List> list_;   // replaced, never changed in place
    Token next_ = 1;
};

} // namespace velmoro
