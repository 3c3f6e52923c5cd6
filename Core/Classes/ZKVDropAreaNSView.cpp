#include "Core/Classes/ZKVDropAreaNSView.h"

#include "platform/appkit/nib/ViewArchive.h"

std::shared_ptr<ZKVDropAreaNSView> ZKVDropAreaNSView::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    auto view = std::shared_ptr<ZKVDropAreaNSView>(new ZKVDropAreaNSView(coder->decodeRectForKey("frame")));
    zkv::decodeViewArchive(*view, *coder);
    return view;
}
