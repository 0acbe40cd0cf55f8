#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {

class Token;

// Something a dragged piece can be merged with
class IMergable {
public:
    virtual ~IMergable() = default;
    virtual void Merge(IMergable& target) = 0;
    virtual void Merge(GameObject& target) = 0;
    virtual void DestroySelf() = 0;
};

// A holder of one token, and a token that shows data of type T (for boards built on other data)
template <class T>
class ISlot {
public:
    virtual ~ISlot() = default;
    virtual T Token() const = 0;
    virtual void SetToken(T token) = 0;
};

template <class T>
class IToken {
public:
    virtual ~IToken() = default;
    virtual void UpdateData() = 0;
    virtual T Data() const = 0;
    virtual void SetData(T data) = 0;
};

// The first IMergable among the object's active and enabled behaviours, or null
IMergable* FindMergable(const GameObject& object);

class MergeLogic {
public:
    // No rule for plain mergeables
    static void PerformMerge(IMergable& draggable, IMergable& target);
    // The board's rule: the target shows the next level, the dragged token leaves its slot, the
    // merge tutorial gives way to the feed tutorial, and the board is saved
    static void PerformMerge(Token& draggable, Token& target);
};

} // namespace velmoro
