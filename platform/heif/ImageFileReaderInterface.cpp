/*
 * Stores a reader exception's status code and the message that what() returns.
 */
#include "platform/heif/ImageFileReaderInterface.h"

#include <utility>

ImageFileReaderInterface::FileReaderException::FileReaderException(StatusCode status, std::string message)
    : status_(status), message_(std::move(message)) {
}
