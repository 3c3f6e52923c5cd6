#include "Core/View/ZKVCircleViewController.h"

void ZKVCircleViewController::startProcessing(const ZKVDataList&) {
}

void ZKVCircleViewController::decodeChunk(const ZKVDataList&, std::size_t) {
}

void ZKVCircleViewController::advanceProgress() {
}

void ZKVCircleViewController::cancelTask() {
}

void ZKVCircleViewController::processingFinished(const ZKVDataList&) {
}
