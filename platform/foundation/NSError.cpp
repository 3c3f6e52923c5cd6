/*
 * Creates NSError objects via NSObject's construct, which reaches the private constructor.
 */
#include "platform/foundation/NSError.h"

std::shared_ptr<NSError> NSError::errorWithCode(int code, std::string description) {
    return construct<NSError>(code, std::move(description));
}
