/*
 * Makes menu items and sends a chosen item's action, by selector name, to its weakly held target.
 */
#include "platform/appkit/events/NSMenuItem.h"

std::shared_ptr<NSMenuItem> NSMenuItem::initWithTitleActionKeyEquivalent(const std::string& title,
                                                                         const std::string& action,
                                                                         const std::string& keyEquivalent) {
    return construct<NSMenuItem>(title, action, keyEquivalent);
}

std::shared_ptr<NSMenuItem> NSMenuItem::separatorItem() {
    auto item = construct<NSMenuItem>("", "", "");
    // Separators start disabled.
    item->separator_ = true;
    item->enabled_ = false;
    return item;
}

std::shared_ptr<NSMenuItem> NSMenuItem::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    // A separator ignores every other key. Other items start with no action and are enabled unless
    // "enabled" says false.
    if (coder->decodeBoolForKey("separator")) {
        return separatorItem();
    }
    auto item = initWithTitleActionKeyEquivalent(coder->decodeStringForKey("title"), "",
                                                 coder->decodeStringForKey("keyEquivalent"));
    item->enabled_ = coder->decodeBoolForKey("enabled", true);
    item->tag_ = coder->decodeIntegerForKey("tag");
    return item;
}

bool NSMenuItem::performAction() {
    std::shared_ptr<NSObject> receiver = target();
    // A dead target or an empty action sends nothing; otherwise the item itself is passed as the
    // sender.
    if (action_.empty() || !receiver) {
        return false;
    }
    receiver->performSelector(action_, sharedAs<NSObject>());
    return true;
}
