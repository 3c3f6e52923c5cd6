#include "Core/Classes/ZKVDropAreaNSView.h"

std::shared_ptr<ZKVDropAreaNSView> ZKVDropAreaNSView::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return construct<ZKVDropAreaNSView>(coder);
}
