/*
 * Keeps the table of classes that interface files may name, and fills in the platform's own
 * classes the first time the table is touched. Outlet lookups follow each class's chain of base
 * names, so outlets are inherited.
 */
#include "platform/appkit/nib/NibClassRegistry.h"

namespace zkv {

namespace {

std::map<std::string, NibClassRegistry::Entry, std::less<>>& entries() {
    static std::map<std::string, NibClassRegistry::Entry, std::less<>> registered;
    return registered;
}

// The platform's registrations come back through add(): the flag is raised before they run.
void registerPlatformOnce() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        registerPlatformNibClasses();
    }
}

} // namespace

void NibClassRegistry::add(std::string name, std::string baseName, Factory factory,
                           std::map<std::string, OutletSetter, std::less<>> outlets) {
    // The platform's registration runs first, so an application's entry made before any lookup
    // replaces a platform entry of the same name instead of being overwritten by it.
    registerPlatformOnce();
    entries().insert_or_assign(std::move(name),
                               Entry{std::move(baseName), std::move(factory), std::move(outlets)});
}

const NibClassRegistry::Entry* NibClassRegistry::find(std::string_view name) {
    registerPlatformOnce();
    auto found = entries().find(name);
    return found != entries().end() ? &found->second : nullptr;
}

const NibClassRegistry::OutletSetter* NibClassRegistry::findOutlet(std::string_view className,
                                                                   std::string_view outlet) {
    // Each step moves to the base class, and the walk stops when find gives no entry, as at a
    // root. A class's outlet shadows a base's outlet of the same name.
    for (const Entry* entry = find(className); entry != nullptr; entry = find(entry->baseName)) {
        auto found = entry->outlets.find(outlet);
        if (found != entry->outlets.end()) {
            return &found->second;
        }
    }
    return nullptr;
}

} // namespace zkv
