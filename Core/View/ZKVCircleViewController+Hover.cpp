#include "Core/View/ZKVCircleViewController.h"

void ZKVCircleViewController::hoverChanged(bool) {
}
