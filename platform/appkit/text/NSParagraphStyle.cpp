#include "platform/appkit/text/NSParagraphStyle.h"
