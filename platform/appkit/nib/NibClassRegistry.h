// The classes that interface files may name: how to make each from its archive (its
// initWithCoder), its base class, and its outlets (setters that hold a weak reference, found by
// name like the operations of the selector table). One short registration per class:
//
//     zkv::NibClassRegistry::registerClass<ZKVThumbsViewItem>(
//         "ZKVThumbsViewItem", "NSCollectionViewItem",
//         {{"selectionFrame", &ZKVThumbsViewItem::setSelectionFrame}});
//     zkv::NibClassRegistry::registerOwnerClass<ZKVThumbsViewController>(
//         "ZKVThumbsViewController", "NSViewController", {{"colView",
//         &ZKVThumbsViewController::setColView}});
//
// The platform's own classes are registered on first use. Main thread only.
#pragma once

#include "platform/appkit/nib/NSCoder.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zkv {

class NibClassRegistry final {
public:
    using Factory = std::function<std::shared_ptr<NSObject>(const std::shared_ptr<NSCoder>&)>;
    // False when the receiver or the value is not of the outlet's classes.
    using OutletSetter = std::function<bool(NSObject& receiver, const std::shared_ptr<NSObject>& value)>;

    template <class T> struct Outlet {
        std::string_view name;
        OutletSetter setter;

        // An outlet kept somewhere other than a member of T.
        Outlet(std::string_view outletName, OutletSetter outletSetter)
            : name(outletName), setter(std::move(outletSetter)) {}
        template <class Value>
        Outlet(std::string_view outletName, void (T::*member)(const std::shared_ptr<Value>&))
            : name(outletName), setter(bind<Value>(member)) {}
        template <class Value>
        Outlet(std::string_view outletName, void (T::*member)(std::shared_ptr<Value>))
            : name(outletName), setter(bind<Value>(member)) {}

    private:
        template <class Value, class Member> static OutletSetter bind(Member member) {
            return [member](NSObject& receiver, const std::shared_ptr<NSObject>& value) {
                T* object = dynamic_cast<T*>(&receiver);
                std::shared_ptr<Value> typed = std::dynamic_pointer_cast<Value>(value);
                if (object == nullptr || (value && !typed)) {
                    return false;
                }
                (object->*member)(typed);
                return true;
            };
        }
    };

    struct Entry {
        std::string baseName; // empty for a root
        Factory factory;      // empty for a class that files only name as their owner
        std::map<std::string, OutletSetter, std::less<>> outlets;
    };

    // A class made by interface files through T::initWithCoder.
    template <class T>
    static void registerClass(std::string name, std::string baseName,
                              std::initializer_list<Outlet<T>> outlets) {
        add(
            std::move(name), std::move(baseName),
            [](const std::shared_ptr<NSCoder>& coder) -> std::shared_ptr<NSObject> {
                return T::initWithCoder(coder);
            },
            table(outlets));
    }
    // A class whose objects are made in code and own interface files (view controllers, the application).
    template <class T>
    static void registerOwnerClass(std::string name, std::string baseName,
                                   std::initializer_list<Outlet<T>> outlets) {
        add(std::move(name), std::move(baseName), Factory(), table(outlets));
    }

    // None for a class that was never registered.
    static const Entry* find(std::string_view name);
    // The outlet of the class or of one of its bases; none when there is no such outlet.
    static const OutletSetter* findOutlet(std::string_view className, std::string_view outlet);

private:
    template <class T>
    static std::map<std::string, OutletSetter, std::less<>> table(std::initializer_list<Outlet<T>> outlets) {
        std::map<std::string, OutletSetter, std::less<>> result;
        for (const Outlet<T>& outlet : outlets) {
            result.emplace(std::string(outlet.name), outlet.setter);
        }
        return result;
    }
    static void add(std::string name, std::string baseName, Factory factory,
                    std::map<std::string, OutletSetter, std::less<>> outlets);
};

// Registers the platform's classes; the registry calls it once before its first lookup.
void registerPlatformNibClasses();

} // namespace zkv
