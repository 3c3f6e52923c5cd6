// The root of every reference-counted object: held by std::shared_ptr, weakly by std::weak_ptr,
// with the class's table of operations bound by name.
//
// Objects are made in two phases. The constructor sets the object's own fields (it may read an
// archive or make child objects); it must not hand the object out, because it is not yet held
// by a shared_ptr and shared_from_this throws std::bad_weak_ptr. didInit runs next, on the owned
// object: adding subviews or sublayers, becoming a target or an observer go there. A class
// befriends NSObject, keeps its constructors protected or private, and its factories call
// construct, which runs both phases:
//
//     static std::shared_ptr<RingLayer> layer() { return construct<RingLayer>(); }
//     void didInit() override { CAShapeLayer::didInit(); addSublayer(dot_); }
#pragma once

#include "platform/foundation/SelectorTable.h"

#include <memory>
#include <string_view>
#include <utility>

class NSObject : public std::enable_shared_from_this<NSObject> {
public:
    NSObject() = default;
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;
    virtual ~NSObject() = default;

    // Whether the object's class or one of its bases names an operation `name`.
    bool respondsToSelector(std::string_view name) const;

    // Performs the operation `name`, with no argument or with one object argument. An unknown
    // name is a programming error: it asserts in debug builds; release builds write one line
    // to standard error and do nothing.
    void performSelector(std::string_view name);
    void performSelector(std::string_view name, const std::shared_ptr<NSObject>& argument);

    // shared_from_this() as the object's own class; the object must be held by a shared_ptr.
    template <class T> std::shared_ptr<T> sharedAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

protected:
    // Makes a T with the constructor that takes `args`, then runs didInit on the owned object.
    // T's constructor may be protected or private when T declares `friend class NSObject;`.
    template <class T, class... Args> static std::shared_ptr<T> construct(Args&&... args) {
        std::shared_ptr<T> object(new T(std::forward<Args>(args)...));
        static_cast<NSObject&>(*object).didInit();
        return object;
    }
    // The second phase of making the object, once it is held by a shared_ptr. Runs once; an
    // override calls its base class's first.
    virtual void didInit() {}

    // A class with named operations overrides this, keeping it protected, and returns its own
    // static table built with SelectorTable::of over its base class's table (see SelectorTable.h).
    virtual const SelectorTable& selectorTable() const;
};
