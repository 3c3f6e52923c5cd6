// The drop target of the conversion screen, made only from its interface file. It covers the
// screen, takes a drag of files only when every file's extension is "heic" in any letter case,
// and tells its delegate when a drag hovers and which files were dropped.
#pragma once

#include "Core/Classes/ZKVDropAreaDelegate.h"
#include "platform/appkit/NSView.h"
#include "platform/appkit/events/NSDraggingDestination.h"
#include "platform/appkit/nib/NSCoder.h"

#include <memory>
#include <string>
#include <vector>

class ZKVDropAreaNSView final : public NSView, public NSDraggingDestination {
public:
    // The interface file's initialiser: registers for URLs and for any item.
    static std::shared_ptr<ZKVDropAreaNSView> initWithCoder(const std::shared_ptr<NSCoder>& coder);
    // Not supported (the view exists only in the interface file): stops the program.
    [[noreturn]] static std::shared_ptr<ZKVDropAreaNSView> initWithFrame(NSRect frame);

    std::shared_ptr<ZKVDropAreaDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ZKVDropAreaDelegate>& delegate) { delegate_ = delegate; }
    // Kept from the view's first design: false, and nothing sets or looks at it.
    bool fileTypeIsOk() const { return fileTypeIsOk_; }
    // The lower-case extensions that checkExtension accepts.
    const std::vector<std::string>& allowFileExtensions() const { return allowFileExtensions_; }

    // Hover on for every drag that enters; copy when the files pass checkExtension, else none.
    NSDragOperation draggingEntered(const std::shared_ptr<NSDraggingInfo>& info) override;
    void draggingExited(const std::shared_ptr<NSDraggingInfo>& info) override;
    void draggingEnded(const std::shared_ptr<NSDraggingInfo>& info) override;
    // Hover off, then the dropped URLs to the delegate; false when the drag holds no URL.
    bool performDragOperation(const std::shared_ptr<NSDraggingInfo>& info) override;

    // Whether the drag carries at least one file name and every one has an allowed extension.
    bool checkExtension(const std::shared_ptr<NSDraggingInfo>& info) const;

    // Registered for URLs and any item, or for nothing: a view registered for nothing is never
    // offered a drag, so the window refuses it to its source.
    void setTakesDrags(bool takes);

private:
    friend class NSObject;
    explicit ZKVDropAreaNSView(const std::shared_ptr<NSCoder>& coder);

    void tellHover(bool isHovering) const;

    std::weak_ptr<ZKVDropAreaDelegate> delegate_;
    bool fileTypeIsOk_ = false;
    std::vector<std::string> allowFileExtensions_{"heic"};
};
