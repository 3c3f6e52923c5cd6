// The directory entry holder: which TIFF types it takes and the container each one gets.
#include "decoding/IfdEntry.h"

#include <gtest/gtest.h>

namespace {

using zkv::IfdEntry;

struct FormatCase {
    std::uint16_t format;
    bool accepted;
    std::size_t container; // index in IfdEntry::Value after setting it; 0 is "none"
};

TEST(IfdEntry, TakesTheTiffTypesItKnowsAndRefusesTheOthers) {
    const FormatCase cases[] = {
        {1, true, 1},   {2, true, 2},   {3, true, 3},    {4, true, 4},    {5, true, 5},       {7, true, 0},
        {9, true, 0},   {10, true, 0},  {255, true, 0},  {0, false, 0},   {6, false, 0},      {8, false, 0},
        {11, false, 0}, {12, false, 0}, {254, false, 0}, {256, false, 0}, {0xFFFF, false, 0},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format);
        IfdEntry fresh;
        EXPECT_EQ(fresh.setFormat(c.format), c.accepted);
        EXPECT_EQ(fresh.format, c.accepted ? c.format : std::uint16_t{IfdEntry::noFormat});
        EXPECT_EQ(fresh.value.index(), c.container);

        // A refused type leaves an entry with the type and the values it had.
        IfdEntry shorts;
        ASSERT_TRUE(shorts.setFormat(IfdEntry::shortFormat));
        std::get<IfdEntry::Shorts>(shorts.value).push_back(6);
        if (!c.accepted) {
            EXPECT_FALSE(shorts.setFormat(c.format));
            EXPECT_EQ(shorts.format, IfdEntry::shortFormat);
            EXPECT_EQ(std::get<IfdEntry::Shorts>(shorts.value), IfdEntry::Shorts{6});
        }
    }
}

TEST(IfdEntry, ANewTypeStartsWithAnEmptyContainer) {
    IfdEntry entry;
    ASSERT_TRUE(entry.setFormat(IfdEntry::asciiFormat));
    std::get<std::string>(entry.value) = "Apple";
    ASSERT_TRUE(entry.setFormat(IfdEntry::asciiFormat));
    EXPECT_EQ(std::get<std::string>(entry.value), "");
    ASSERT_TRUE(entry.setFormat(IfdEntry::undefinedFormat));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(entry.value));
}

} // namespace
