// What a collection view tells its delegate about selection and highlighting, at the moments
// the original does: highlight changes while the mouse is down, selection when it is released.
#pragma once

#include "platform/appkit/collection/NSCollectionViewItem.h"
#include "platform/foundation/NSIndexPath.h"

#include <memory>

class NSCollectionView;

class NSCollectionViewDelegate {
public:
    virtual ~NSCollectionViewDelegate() = default;

    virtual void collectionViewDidSelectItemsAtIndexPaths(const std::shared_ptr<NSCollectionView>&,
                                                          const NSIndexPathSet&) {}
    virtual void collectionViewDidDeselectItemsAtIndexPaths(const std::shared_ptr<NSCollectionView>&,
                                                            const NSIndexPathSet&) {}
    virtual void collectionViewDidChangeItemsAtIndexPathsToHighlightState(
        const std::shared_ptr<NSCollectionView>&, const NSIndexPathSet&, NSCollectionViewItemHighlightState) {
    }
};
