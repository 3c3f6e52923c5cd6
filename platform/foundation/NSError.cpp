#include "platform/foundation/NSError.h"

std::shared_ptr<NSError> NSError::errorWithCode(int code, std::string description) {
    return std::shared_ptr<NSError>(new NSError(code, std::move(description)));
}
