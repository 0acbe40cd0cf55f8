#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"

namespace velmoro {

// Identifies one code-added listener, for RemoveListener
using ListenerId = int;

// The listeners of a UI control's event (a button's click, a slider's change).
// Two kinds: scene-bound listeners, added by the scene data with AddPersistentListener, and
// code-added ones (AddListener). RemoveAllListeners drops only the code-added ones, so a screen
// that replaces its own click actions keeps whatever the scene wired to the same button.
// Invoke calls the listeners present when it starts, in the order added (scene-bound first);
// a listener removed during an Invoke is not called by it, one added during an Invoke waits for
// the next. A listener bound to an object does nothing once that object is gone.
template <class... Args>
class UiEvent {
public:
    using Fn = std::function<void(Args...)>;

    void AddPersistentListener(Fn fn) { Add(std::move(fn), true); }
    // target->method(args...), while target lives
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    void AddPersistentListener(T* target, void (U::*method)(Args...)) {
        Add(Bind(target, method), true);
    }

    ListenerId AddListener(Fn fn) { return Add(std::move(fn), false); }
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    ListenerId AddListener(T* target, void (U::*method)(Args...)) {
        return Add(Bind(target, method), false);
    }

    void RemoveListener(ListenerId id) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i]->id == id && !entries_[i]->persistent) {
                entries_[i]->removed = true;
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    void RemoveAllListeners() {
        std::vector<std::shared_ptr<Entry>> kept;
        for (auto& e : entries_) {
            if (e->persistent)
                kept.push_back(e);
            else
                e->removed = true;
        }
        entries_ = std::move(kept);
    }

    void Invoke(Args... args) {
        if (entries_.empty()) return;
        auto snapshot = entries_;   // listeners may add or remove listeners
        for (auto& e : snapshot)
            if (!e->removed) e->fn(args...);
    }

    int GetPersistentEventCount() const { return Count(true); }
    // Code-added listeners only
    int listenerCount() const { return Count(false); }

private:
    struct Entry {
        ListenerId id;
        bool persistent;
        bool removed = false;
        Fn fn;
    };

    ListenerId Add(Fn fn, bool persistent) {
        if (!fn) return 0;
        ListenerId id = nextId_++;
        auto e = std::make_shared<Entry>(Entry{id, persistent, false, std::move(fn)});
        if (persistent) {
            // Scene-bound listeners run before code-added ones
            auto at = entries_.begin();
            while (at != entries_.end() && (*at)->persistent) ++at;
            entries_.insert(at, std::move(e));
        } else {
            entries_.push_back(std::move(e));
        }
        return id;
    }
    template <class T, class U>
    static Fn Bind(T* target, void (U::*method)(Args...)) {
        Ref<T> ref(target);
        return [ref, method](Args... args) {
            if (T* t = ref.get()) (t->*method)(args...);
        };
    }
    int Count(bool persistent) const {
        int n = 0;
        for (auto& e : entries_) n += e->persistent == persistent;
        return n;
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId nextId_ = 1;
};

} // namespace velmoro
