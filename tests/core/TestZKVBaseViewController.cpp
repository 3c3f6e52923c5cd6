/*
 * Checks what the base view controller keeps from its initialiser: the nib name, the optional
 * records and the optional first state. It also checks that the archive initialiser and the
 * platform's nib-and-bundle initialiser stop the process with their messages.
 */
#include "Core/View/ZKVBaseViewController.h"

#include <gtest/gtest.h>

namespace {

TEST(ZKVBaseViewController, KeepsTheRecordsAndTheFirstState) {
    // With no records and no state given, both stay empty.
    auto empty = ZKVBaseViewController::init("ZKVThumbsView", std::nullopt);
    EXPECT_EQ(empty->nibName(), "ZKVThumbsView");
    EXPECT_FALSE(empty->imagesData().has_value());
    EXPECT_FALSE(empty->state().hasValue());
    EXPECT_FALSE(empty->isViewLoaded()) << "the file loads when the view is first asked for";

    ZKVDataList records{std::make_shared<ZKVData>()};
    auto converting = ZKVBaseViewController::init("ZKVCircleView", records, ZKVCircleLabelSets::converting);
    EXPECT_EQ(converting->imagesData(), records);
    EXPECT_EQ(converting->state(), zkv::OptionalCircleLabelSet(ZKVCircleLabelSets::converting));
}

TEST(ZKVBaseViewControllerDeathTest, RefusesTheArchiveAndThePlatformsInitialiser) {
    EXPECT_DEATH(ZKVBaseViewController::initWithCoder(NSCoder::coder()),
                 "init\\(coder:\\) has not been implemented");
    EXPECT_DEATH(ZKVBaseViewController::initWithNibNameBundle("ZKVCircleView", nullptr),
                 "unimplemented initializer 'init\\(nibName:bundle:\\)'");
}

} // namespace
