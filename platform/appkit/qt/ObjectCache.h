// What the compositor keeps for each living view or layer: an entry goes with its object, and
// a new object at the address of a released one starts with an empty entry.
#pragma once

#include <map>
#include <memory>

namespace zkv::qt {

template <class Object, class Entry> class ObjectCache {
public:
    // The entry of `object`, empty the first time.
    Entry& entryFor(Object& object) {
        Slot& slot = slots_[&object];
        if (slot.object.lock().get() != &object) {
            slot = Slot{object.template sharedAs<Object>(), Entry{}};
        }
        return slot.entry;
    }
    // Forgets the objects that no longer exist.
    void dropReleased() {
        std::erase_if(slots_, [](const auto& item) { return item.second.object.expired(); });
    }
    std::size_t size() const { return slots_.size(); }
    // Calls `visit` with every entry.
    template <class Visit> void forEach(Visit visit) const {
        for (const auto& [address, slot] : slots_) {
            visit(slot.entry);
        }
    }

private:
    struct Slot {
        std::weak_ptr<Object> object;
        Entry entry;
    };
    std::map<const Object*, Slot> slots_;
};

} // namespace zkv::qt
