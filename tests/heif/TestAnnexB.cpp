// Item data framed by NAL unit lengths, turned into a stream of start codes: lengths that run
// past the data fail the item's stream, not its stored bytes.
#include "tests/heif/ReaderTestSupport.h"

namespace {

using namespace zkv::heif::test;

std::vector<DamagedItem> damagedItems() {
    return {
        {"NAL unit length past the data", tileFile(cat({be(10, 4), Bytes{1, 2, 3}}), itemOneAt(0, 7)),
         Status::MalformedFile, "item data: NAL unit length past end of data", false},
        {"NAL length field cut short", tileFile(cat({be(1, 4), Bytes{9}, Bytes{0, 0}}), itemOneAt(0, 7)),
         Status::MalformedFile, "item data: truncated", false},
    };
}

TEST_P(DamagedItems, FailTheItemsQueriesOnly) {
    expectOnlyTheItemsQueriesFail(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Data, DamagedItems, ::testing::ValuesIn(damagedItems()), CaseName{});

} // namespace
