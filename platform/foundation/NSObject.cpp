/*
 * performSelector looks the name up in the receiver's virtual table, which chains to its base
 * classes' tables, and calls the entry it finds with the receiver and the argument.
 */
#include "platform/foundation/NSObject.h"

#include <cassert>
#include <iostream>
#include <string>

const SelectorTable& NSObject::selectorTable() const {
    // The root table: empty and with no base, so every lookup ends here.
    static const SelectorTable empty;
    return empty;
}

bool NSObject::respondsToSelector(std::string_view name) const {
    return selectorTable().find(name) != nullptr;
}

void NSObject::performSelector(std::string_view name) {
    performSelector(name, nullptr);
}

void NSObject::performSelector(std::string_view name, const std::shared_ptr<NSObject>& argument) {
    const SelectorTable::Method* method = selectorTable().find(name);
    if (method == nullptr) {
        assert(false && "unrecognized selector");
        std::cerr << "unrecognized selector " << name << std::endl;
        return;
    }
    (*method)(*this, argument);
}
