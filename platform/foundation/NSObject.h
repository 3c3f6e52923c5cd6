// The root of every reference-counted object: held by std::shared_ptr, weakly by std::weak_ptr,
// with the class's table of operations bound by name.
#pragma once

#include "platform/foundation/SelectorTable.h"

#include <memory>
#include <string_view>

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
    // A class with named operations overrides this, keeping it protected, and returns its own
    // static table built with SelectorTable::of over its base class's table (see SelectorTable.h).
    virtual const SelectorTable& selectorTable() const;
};
