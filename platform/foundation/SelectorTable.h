// A class's operations bound by name: the table that performSelector consults.
//
//   const SelectorTable& ZKVCircleViewController::selectorTable() const {
//       static const SelectorTable table = SelectorTable::of<ZKVCircleViewController>(
//           ZKVBaseViewController::selectorTable(), {{"resetView", &ZKVCircleViewController::resetView}});
//       return table;
//   }
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

class NSObject;

class SelectorTable final {
public:
    // Every entry is called with the receiver and the argument (nullptr when none was given).
    using Method = std::function<void(NSObject& receiver, const std::shared_ptr<NSObject>& argument)>;

    // One named operation of class T: a member of T or of one of its bases, with no argument or
    // with one object argument of any NSObject subclass (an argument of another class arrives as
    // nullptr).
    template <class T> struct Entry {
        std::string_view name;
        Method method;

        template <class C>
        requires std::is_base_of_v<C, T> Entry(std::string_view selectorName, void (C::*member)())
            : name(selectorName), method([member](NSObject& receiver, const std::shared_ptr<NSObject>&) {
                  (static_cast<T&>(receiver).*member)();
              }) {}

        template <class C, class Argument>
        requires std::is_base_of_v<C, T> Entry(std::string_view selectorName,
                                               void (C::*member)(std::shared_ptr<Argument>))
            : name(selectorName),
              method([member](NSObject& receiver, const std::shared_ptr<NSObject>& argument) {
                  (static_cast<T&>(receiver).*member)(std::dynamic_pointer_cast<Argument>(argument));
              }) {}

        template <class C, class Argument>
        requires std::is_base_of_v<C, T> Entry(std::string_view selectorName,
                                               void (C::*member)(const std::shared_ptr<Argument>&))
            : name(selectorName),
              method([member](NSObject& receiver, const std::shared_ptr<NSObject>& argument) {
                  (static_cast<T&>(receiver).*member)(std::dynamic_pointer_cast<Argument>(argument));
              }) {}
    };

    // The table of a class with no named operations of its own (NSObject's).
    SelectorTable() = default;

    // The table of class T: its own entries, then the table of its base class.
    template <class T>
    static SelectorTable of(const SelectorTable& base, std::initializer_list<Entry<T>> entries) {
        SelectorTable table;
        table.base_ = &base;
        for (const Entry<T>& entry : entries) {
            table.methods_.emplace(std::string(entry.name), entry.method);
        }
        return table;
    }

    // The operation of that name in this table or a base class's, or nullptr.
    const Method* find(std::string_view name) const;

private:
    const SelectorTable* base_ = nullptr;
    std::unordered_map<std::string, Method> methods_;
};
