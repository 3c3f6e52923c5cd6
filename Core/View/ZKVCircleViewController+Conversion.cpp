#include "Core/View/ZKVCircleViewController.h"

void ZKVCircleViewController::startConverting(const std::shared_ptr<NSURL>&) {
}

void ZKVCircleViewController::convertChunk(const std::shared_ptr<NSURL>&, const ZKVDataList&, std::size_t) {
}

void ZKVCircleViewController::conversionFinished() {
}
