// One entry of a menu: a title, an action sent by name to its target when chosen, an enabled
// flag, or a separator line.
#pragma once

#include "platform/appkit/nib/NSCoder.h"
#include "platform/foundation/NSObject.h"

#include <memory>
#include <string>

class NSMenu;

class NSMenuItem final : public NSObject {
public:
    static std::shared_ptr<NSMenuItem> initWithTitleActionKeyEquivalent(const std::string& title,
                                                                        const std::string& action,
                                                                        const std::string& keyEquivalent);
    static std::shared_ptr<NSMenuItem> separatorItem();
    // Reads "title", "keyEquivalent", "enabled" and "separator"; the action comes from a connection.
    static std::shared_ptr<NSMenuItem> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    // The selector name; empty for none.
    const std::string& action() const { return action_; }
    void setAction(const std::string& action) { action_ = action; }
    std::shared_ptr<NSObject> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<NSObject>& target) { target_ = target; }
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSeparatorItem() const { return separator_; }
    const std::shared_ptr<NSMenu>& submenu() const { return submenu_; }
    void setSubmenu(const std::shared_ptr<NSMenu>& submenu) { submenu_ = submenu; }
    void setMenu(const std::shared_ptr<NSMenu>& menu) { menu_ = menu; }

    // Sends the action to the target with the item as sender; false when there is nothing to send.
    bool performAction();

private:
    friend class NSObject;
    NSMenuItem(std::string title, std::string action, std::string keyEquivalent)
        : title_(std::move(title)), action_(std::move(action)), keyEquivalent_(std::move(keyEquivalent)) {}

    std::string title_;
    std::string action_;
    std::string keyEquivalent_;
    std::weak_ptr<NSObject> target_;
    bool enabled_ = true;
    bool separator_ = false;
    std::int64_t tag_ = 0;
    std::shared_ptr<NSMenu> submenu_;
    std::weak_ptr<NSMenu> menu_;
};
