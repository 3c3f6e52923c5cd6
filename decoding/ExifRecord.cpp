/*
 * Restores a record to its defaults by assigning a freshly built one.
 */
#include "decoding/ExifRecord.h"

namespace zkv {

void resetExifRecord(ExifRecord& record) {
    record = ExifRecord{};
}

} // namespace zkv
