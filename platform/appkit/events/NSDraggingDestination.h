// What a view that takes drops adds to NSView: the dragged types it registers for and the
// calls a drag makes on it. A view inherits both NSView (or a subclass) and this:
//
//     class ZKVDropAreaNSView final : public NSView, public NSDraggingDestination { ... };
//
// A drag reaches the innermost view under the pointer that registered for one of the types on
// the drag's pasteboard (kUTTypeItem matches every drag).
#pragma once

#include "platform/appkit/events/NSDraggingInfo.h"

#include <memory>
#include <vector>

class NSDraggingDestination {
public:
    virtual ~NSDraggingDestination() = default;

    void registerForDraggedTypes(std::vector<NSPasteboardType> types) { draggedTypes_ = std::move(types); }
    void unregisterDraggedTypes() { draggedTypes_.clear(); }
    const std::vector<NSPasteboardType>& registeredDraggedTypes() const { return draggedTypes_; }

    // The operation offered; none refuses the drop.
    virtual NSDragOperation draggingEntered(const std::shared_ptr<NSDraggingInfo>&) {
        return NSDragOperationNone;
    }
    // By default the operation answered last holds for the whole drag.
    virtual NSDragOperation draggingUpdated(const std::shared_ptr<NSDraggingInfo>& info) {
        return info->lastOperation();
    }
    virtual void draggingExited(const std::shared_ptr<NSDraggingInfo>&) {}
    virtual bool prepareForDragOperation(const std::shared_ptr<NSDraggingInfo>&) { return true; }
    virtual bool performDragOperation(const std::shared_ptr<NSDraggingInfo>&) { return false; }
    virtual void concludeDragOperation(const std::shared_ptr<NSDraggingInfo>&) {}
    virtual void draggingEnded(const std::shared_ptr<NSDraggingInfo>&) {}

private:
    std::vector<NSPasteboardType> draggedTypes_;
};
