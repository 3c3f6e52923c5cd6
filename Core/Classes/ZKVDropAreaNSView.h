// The drop target of the conversion screen, made only from its interface file. It covers the
// screen and reports drags and drops to its delegate.
#pragma once

#include "Core/Classes/ZKVDropAreaDelegate.h"
#include "platform/appkit/NSView.h"
#include "platform/appkit/events/NSDraggingDestination.h"
#include "platform/appkit/nib/NSCoder.h"

#include <memory>

class ZKVDropAreaNSView : public NSView, public NSDraggingDestination {
public:
    static std::shared_ptr<ZKVDropAreaNSView> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    std::shared_ptr<ZKVDropAreaDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ZKVDropAreaDelegate>& delegate) { delegate_ = delegate; }

protected:
    using NSView::NSView;

private:
    friend class NSObject;
    std::weak_ptr<ZKVDropAreaDelegate> delegate_;
};
