// What a collection view asks of the object that supplies its items.
#pragma once

#include "platform/foundation/NSIndexPath.h"

#include <cstdint>
#include <memory>

class NSCollectionView;
class NSCollectionViewItem;

class NSCollectionViewDataSource {
public:
    virtual ~NSCollectionViewDataSource() = default;

    virtual std::int64_t
    collectionViewNumberOfItemsInSection(const std::shared_ptr<NSCollectionView>& collectionView,
                                         std::int64_t section) = 0;
    // Usually an item from makeItemWithIdentifierForIndexPath, filled for the index path.
    virtual std::shared_ptr<NSCollectionViewItem>
    collectionViewItemForRepresentedObjectAtIndexPath(const std::shared_ptr<NSCollectionView>& collectionView,
                                                      const NSIndexPath& indexPath) = 0;
};
