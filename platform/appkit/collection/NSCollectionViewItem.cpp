/*
 * Factory functions that build an item through construct, either from a nib name and bundle or
 * from an archive, passing their arguments to the view controller constructors.
 */
#include "platform/appkit/collection/NSCollectionViewItem.h"

std::shared_ptr<NSCollectionViewItem>
NSCollectionViewItem::initWithNibNameBundle(std::optional<std::string> nibName,
                                            const std::shared_ptr<NSObject>& bundle) {
    return construct<NSCollectionViewItem>(std::move(nibName), bundle);
}

std::shared_ptr<NSCollectionViewItem>
NSCollectionViewItem::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return construct<NSCollectionViewItem>(coder);
}
