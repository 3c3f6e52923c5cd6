/*
 * Accepts drags of files only when every extension is in allowFileExtensions_, and reports hover
 * and dropped URLs to a weakly held delegate. On arrival draggingEntered turns hover on and checks
 * the file names on the pasteboard. Either draggingExited or performDragOperation then turns hover
 * off. performDragOperation also reads the pasteboard's NSURL objects and passes them on.
 */
#include "Core/Classes/ZKVDropAreaNSView.h"

#include "Core/Classes/FatalError.h"
#include "Core/Classes/LowerCased.h"

#include <algorithm>

std::shared_ptr<ZKVDropAreaNSView> ZKVDropAreaNSView::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return construct<ZKVDropAreaNSView>(coder);
}

std::shared_ptr<ZKVDropAreaNSView> ZKVDropAreaNSView::initWithFrame(NSRect) {
    zkv::fatalError("Use of unimplemented initializer 'init(frame:)' for class 'ZKVDropAreaNSView'");
}

ZKVDropAreaNSView::ZKVDropAreaNSView(const std::shared_ptr<NSCoder>& coder) : NSView(coder) {
    // Registering in the constructor lets a view loaded from the interface file take drags from
    // the start.
    setTakesDrags(true);
}

void ZKVDropAreaNSView::setTakesDrags(bool takes) {
    if (takes) {
        registerForDraggedTypes({kUTTypeURL, kUTTypeItem});
    } else {
        unregisterDraggedTypes();
    }
}

void ZKVDropAreaNSView::tellHover(bool isHovering) const {
    // A delegate that is unset or already gone turns the call into a no-op.
    if (std::shared_ptr<ZKVDropAreaDelegate> listener = delegate()) {
        listener->hoverChanged(isHovering);
    }
}

NSDragOperation ZKVDropAreaNSView::draggingEntered(const std::shared_ptr<NSDraggingInfo>& info) {
    // Before the test: the screen lights up for any drag, also one it will refuse.
    tellHover(true);
    return checkExtension(info) ? NSDragOperationCopy : NSDragOperationNone;
}

void ZKVDropAreaNSView::draggingExited(const std::shared_ptr<NSDraggingInfo>&) {
    tellHover(false);
}

// Nothing to do: exit or perform has already cleared hover.
void ZKVDropAreaNSView::draggingEnded(const std::shared_ptr<NSDraggingInfo>&) {
}

bool ZKVDropAreaNSView::checkExtension(const std::shared_ptr<NSDraggingInfo>& info) const {
    std::optional<std::vector<std::string>> paths =
        info->draggingPasteboard()->propertyListForType(NSFilenamesPboardType);
    // A drag without a file-name list, such as plain text, or with an empty one is refused.
    if (!paths || paths->empty()) {
        return false;
    }
    return std::all_of(paths->begin(), paths->end(), [this](const std::string& path) {
        // Lower-casing lets "IMG.HEIC" pass; a name with no extension gives "" and fails.
        std::string extension = zkv::lowerCased(NSURL::fileURLWithPath(path)->pathExtension());
        return std::find(allowFileExtensions_.begin(), allowFileExtensions_.end(), extension) !=
               allowFileExtensions_.end();
    });
}

bool ZKVDropAreaNSView::performDragOperation(const std::shared_ptr<NSDraggingInfo>& info) {
    // Hover goes off before anything is read, so a drop that then fails still clears it.
    tellHover(false);
    std::optional<std::vector<std::shared_ptr<NSObject>>> objects =
        info->draggingPasteboard()->readObjectsForClassesOptions({"NSURL"}, {});
    if (!objects || objects->empty()) {
        return false;
    }
    std::vector<std::shared_ptr<NSURL>> urls;
    for (const std::shared_ptr<NSObject>& object : *objects) {
        auto url = std::dynamic_pointer_cast<NSURL>(object);
        if (!url) {
            // One object that is not a URL rejects the whole drop, and the delegate is not told.
            return false;
        }
        urls.push_back(url);
    }
    if (std::shared_ptr<ZKVDropAreaDelegate> listener = delegate()) {
        listener->filesDropped(urls);
    }
    return true;
}
