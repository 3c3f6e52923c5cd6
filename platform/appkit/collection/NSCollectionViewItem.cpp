#include "platform/appkit/collection/NSCollectionViewItem.h"

std::shared_ptr<NSCollectionViewItem>
NSCollectionViewItem::initWithNibNameBundle(std::optional<std::string> nibName,
                                            const std::shared_ptr<NSObject>& bundle) {
    return std::shared_ptr<NSCollectionViewItem>(new NSCollectionViewItem(std::move(nibName), bundle));
}

std::shared_ptr<NSCollectionViewItem>
NSCollectionViewItem::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return initWithNibNameBundle(nibNameFromCoder(*coder), nullptr);
}

std::optional<std::string> NSCollectionViewItem::nibNameFromCoder(const NSCoder& coder) {
    if (!coder.containsValueForKey("nibName")) {
        return std::nullopt;
    }
    return coder.decodeStringForKey("nibName");
}
