/*
 * Checks that a new ZKVData has every optional field empty, every pointer null and every flag
 * false, and that holders of one shared_ptr see each other's writes.
 */
#include "Core/Classes/ZKVData.h"

#include <gtest/gtest.h>

namespace {

TEST(ZKVDataTest, AFreshRecordHasNothingSetAndNoFlag) {
    ZKVData record;
    EXPECT_FALSE(record.id());
    EXPECT_FALSE(record.fileName());
    EXPECT_EQ(record.filePath(), nullptr);
    EXPECT_EQ(record.thumb(), nullptr);
    EXPECT_FALSE(record.format());
    EXPECT_FALSE(record.hasImage());
    EXPECT_EQ(record.image(), nullptr);
    EXPECT_FALSE(record.isBroken());
    EXPECT_FALSE(record.formatIssue());
    EXPECT_FALSE(record.originalFormat());
    EXPECT_FALSE(record.flagDelete());
    EXPECT_FALSE(record.flagConvert());
}

TEST(ZKVDataTest, HoldersShareOneRecord) {
    auto record = std::make_shared<ZKVData>();
    std::vector<std::shared_ptr<ZKVData>> screenList{record};
    // The list and taskView hold the same object, so setters called through taskView show up
    // through record.
    auto taskView = screenList[0];
    taskView->setIsBroken(true);
    taskView->setOriginalFormat("GIF");
    taskView->setHasImage(false);
    EXPECT_TRUE(record->isBroken());
    EXPECT_EQ(record->originalFormat(), "GIF");
    // An optional Boolean set to false is set, not empty.
    ASSERT_TRUE(record->hasImage());
    EXPECT_FALSE(*record->hasImage());
}

} // namespace
