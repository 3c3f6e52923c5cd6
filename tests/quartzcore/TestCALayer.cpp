/*
 * Tests layers under a hand-moved clock: geometry, implicit animations, keyed animation storage,
 * sublayer tree edits, contents ownership and main-thread checks. A frame is derived from the
 * position, anchor point and bounds size. A property change animates inside an animation group, or
 * once the layer is marked presented, unless actions are disabled or the layer backs a view.
 * Fixture tests read what is shown at CACurrentMediaTime(), which moves only through
 * clock.advance. That call also ticks the scheduler, so finished animations are removed.
 */
#include "platform/appkit/NSAnimationContext.h"
#include "platform/cg/ImagePixels.h"
#include "platform/quartzcore/CALayer.h"
#include "platform/quartzcore/CAShapeLayer.h"
#include "platform/quartzcore/CATransaction.h"
#include "platform/quartzcore/DisplayLink.h"
#include "tests/quartzcore/AnimationTestClock.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <thread>

namespace {

using zkv::testing::AnimationTestClock;

// A shape layer with a dot of its own, added while the layer is made.
class DotLayer final : public CAShapeLayer {
public:
    // The constructor is private and NSObject is a friend, so instances come from layer().
    // ASubclassAddsSublayersWhileBeingMade shows that didInit has already run by the time layer()
    // returns.
    static std::shared_ptr<DotLayer> layer() { return construct<DotLayer>(); }
    // Made by the member initialiser, before didInit adds it as a sublayer.
    std::shared_ptr<CALayer> dot = CALayer::layer();

private:
    friend class NSObject;
    DotLayer() = default;
    // The base setup runs first, then the dot is added, so the dot is the only sublayer.
    void didInit() override {
        CAShapeLayer::didInit();
        addSublayer(dot);
    }
};

class CALayerTest : public ::testing::Test {
protected:
    // Built for each test: it switches the animation clock to manual time and puts system time
    // back when the test ends.
    AnimationTestClock clock;

    // A full turn every 3 s that repeats forever, holds forwards and is not removed on completion.
    // It therefore keeps running however far the clock moves.
    static std::shared_ptr<CABasicAnimation> endlessSpin() {
        auto spin = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
        spin->setToValue(NSNumber::numberWithDouble(2 * std::numbers::pi));
        spin->setDuration(3);
        spin->setFillMode(kCAFillModeForwards);
        spin->setRepeatCount(HUGE_VALF);
        spin->setRemovedOnCompletion(false);
        return spin;
    }

    // Reads the opacity that is drawn at the current time, not the model value.
    static double shownOpacity(const CALayer& layer) { return layer.presentedOpacity(CACurrentMediaTime()); }
};

void expectRect(CGRect actual, CGRect expected) {
    EXPECT_DOUBLE_EQ(actual.origin.x, expected.origin.x);
    EXPECT_DOUBLE_EQ(actual.origin.y, expected.origin.y);
    EXPECT_DOUBLE_EQ(actual.size.width, expected.size.width);
    EXPECT_DOUBLE_EQ(actual.size.height, expected.size.height);
}

// With the default centred anchor, a frame at (95, 144.5) of size 260 gives position 95 + 130 =
// 225 and 144.5 + 130 = 274.5, and the bounds origin becomes zero. The frame origin is then
// position − anchor × size, so anchor (0, 0) puts it at the position itself.
TEST_F(CALayerTest, FrameFollowsPositionAnchorAndBoundsSize) {
    auto loop = CALayer::layer();
    loop->setFrame(CGRectMake(95, 144.5, 260, 260));
    EXPECT_DOUBLE_EQ(loop->position().x, 225);
    EXPECT_DOUBLE_EQ(loop->position().y, 274.5);
    expectRect(loop->bounds(), CGRectMake(0, 0, 260, 260));
    // The bounds' origin moves nothing; the position moves the frame.
    loop->setBounds(CGRectMake(95, 144.5, 260, 260));
    loop->setPosition(CGPointMake(225, 275.5));
    expectRect(loop->frame(), CGRectMake(95, 145.5, 260, 260));
    loop->setAnchorPoint(CGPointMake(0, 0));
    expectRect(loop->frame(), CGRectMake(225, 275.5, 260, 260));
}

TEST_F(CALayerTest, BoundsOriginShiftsSublayerCoordinates) {
    auto layer = CALayer::layer();
    layer->setBounds(CGRectMake(95, 144.5, 260, 260));
    layer->setPosition(CGPointMake(225, 275.5));
    CGPoint corner = CGPointApplyAffineTransform(CGPointMake(95, 144.5),
                                                 layer->presentedTransformToSuperlayer(CACurrentMediaTime()));
    EXPECT_DOUBLE_EQ(corner.x, 95);
    EXPECT_DOUBLE_EQ(corner.y, 145.5);
}

// Both model values change at once. Each property gets its own animation, keyed by name in the
// order set, lasting the group's 0.5 s. After the full half second the animations finish and their
// keys are removed.
TEST_F(CALayerTest, ModelValueChangesAtOnceInsideAGroup) {
    auto layer = CAShapeLayer::layer();
    NSAnimationContext::runAnimationGroup([&](const std::shared_ptr<NSAnimationContext>& context) {
        context->setDuration(0.5);
        layer->setOpacity(0.2f);
        layer->setLineWidth(5);
    });
    EXPECT_FLOAT_EQ(layer->opacity(), 0.2f);
    EXPECT_DOUBLE_EQ(layer->lineWidth(), 5);
    // What is drawn starts from the old values and takes the group's half second.
    EXPECT_NEAR(shownOpacity(*layer), 1.0, 1e-9);
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"opacity", "lineWidth"}));
    EXPECT_DOUBLE_EQ(layer->animationForKey("opacity")->duration(), 0.5);
    clock.advance(0.25);
    double midway = shownOpacity(*layer);
    EXPECT_GT(midway, 0.2);
    EXPECT_LT(midway, 1.0);
    double width = zkv::asNumber(layer->presentationValue("lineWidth", CACurrentMediaTime()));
    EXPECT_GT(width, 1);
    EXPECT_LT(width, 5);
    clock.advance(0.25);
    EXPECT_NEAR(shownOpacity(*layer), 0.2, 1e-6);
    EXPECT_TRUE(layer->animationKeys().empty());
}

// Before markPresented, a change outside a group adds no animation. After it, the change animates
// for the default 0.25 s. With no time advanced, what is shown is still the old 0.5.
TEST_F(CALayerTest, ChangeOutsideAnyGroupAnimatesOnlyOnceTheLayerIsOnScreen) {
    auto layer = CAShapeLayer::layer();
    layer->setStrokeEnd(0.5);
    EXPECT_TRUE(layer->animationKeys().empty());
    layer->markPresented();
    layer->setStrokeEnd(0.9);
    ASSERT_EQ(layer->animationKeys(), std::vector<std::string>{"strokeEnd"});
    EXPECT_DOUBLE_EQ(layer->animationForKey("strokeEnd")->duration(), 0.25);
    EXPECT_DOUBLE_EQ(zkv::asNumber(layer->presentationValue("strokeEnd", CACurrentMediaTime())), 0.5);
}

// Disabling actions in a transaction, or setting a view-backing layer even inside a group, applies
// the value at once with nothing to animate.
TEST_F(CALayerTest, DisabledActionsAndBackingLayersChangeAtOnce) {
    auto plain = CALayer::layer();
    auto backing = CALayer::layer();
    backing->setBacksView(true);
    CATransaction::begin();
    CATransaction::setDisableActions(true);
    plain->setOpacity(0.3f);
    CATransaction::commit();
    NSAnimationContext::runAnimationGroup(
        [&](const std::shared_ptr<NSAnimationContext>&) { backing->setOpacity(0.3f); });
    EXPECT_NEAR(shownOpacity(*plain), 0.3, 1e-6);
    EXPECT_NEAR(shownOpacity(*backing), 0.3, 1e-6);
}

// Both animations are linear over 1 s. At 0.5 s the first shows 0.5. The second starts from that
// 0.5, not from the model's 0, so half a second later it shows 0.5 + 0.5 × 0.5 = 0.75. Starting
// from 0 would show 0.5.
TEST_F(CALayerTest, NewChangeMidAnimationStartsFromWhatIsShown) {
    auto layer = CALayer::layer();
    NSAnimationContext::runAnimationGroup([&](const std::shared_ptr<NSAnimationContext>& context) {
        context->setDuration(1);
        CATransaction::setAnimationTimingFunction(
            CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear));
        layer->setOpacity(0);
    });
    clock.advance(0.5);
    NSAnimationContext::runAnimationGroup([&](const std::shared_ptr<NSAnimationContext>& context) {
        context->setDuration(1);
        CATransaction::setAnimationTimingFunction(
            CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear));
        layer->setOpacity(1);
    });
    EXPECT_NEAR(shownOpacity(*layer), 0.5, 1e-6);
    clock.advance(0.5);
    EXPECT_NEAR(shownOpacity(*layer), 0.75, 1e-6);
}

// The 260-point frame puts the anchor at bounds point (130, 130), which must stay at position
// (225, 274.5) whatever the angle. The steps add up: 0.75 s is a quarter turn, 1.5 s is π, 4.5 s
// and 304.5 s are whole passes later, so π again. 306 s is 102 passes, so 0 mod 2π.
TEST_F(CALayerTest, EndlessRotationRepeatsAboutTheAnchorPoint) {
    auto layer = CALayer::layer();
    layer->setFrame(CGRectMake(95, 144.5, 260, 260));
    // An animation added with an empty key runs, but it is not listed among the keys.
    layer->addAnimationForKey(endlessSpin(), "");
    EXPECT_TRUE(layer->animationKeys().empty()); // added without a key
    struct Step {
        double after;
        double angle;
    };
    for (Step step : {Step{0.75, std::numbers::pi / 2}, Step{0.75, std::numbers::pi},
                      Step{3.0, std::numbers::pi}, Step{300.0, std::numbers::pi}, Step{1.5, 0}}) {
        clock.advance(step.after);
        double angle = zkv::asNumber(layer->presentationValue("transform.rotation.z", CACurrentMediaTime()));
        EXPECT_NEAR(std::fmod(angle, 2 * std::numbers::pi), step.angle, 1e-6);
        CGAffineTransform m = layer->presentedTransformToSuperlayer(CACurrentMediaTime());
        CGPoint centre = CGPointApplyAffineTransform(CGPointMake(130, 130), m);
        EXPECT_NEAR(centre.x, 225, 1e-9);
        EXPECT_NEAR(centre.y, 274.5, 1e-9);
    }
    EXPECT_TRUE(layer->hasRunningAnimations(CACurrentMediaTime()));
    // The model transform never changes.
    EXPECT_TRUE(CATransform3DIsIdentity(layer->transform()));
}

// A quarter turn moves the midpoint of the right edge, (100, 50), to (50, 100), above the centre
// when y grows upwards.
TEST_F(CALayerTest, RotationIsCounterClockwiseInUnflippedCoordinates) {
    auto layer = CALayer::layer();
    layer->setBounds(CGRectMake(0, 0, 100, 100));
    layer->setPosition(CGPointMake(50, 50));
    layer->addAnimationForKey(endlessSpin(), "spin");
    clock.advance(0.75); // a quarter turn
    CGPoint right = CGPointApplyAffineTransform(CGPointMake(100, 50),
                                                layer->presentedTransformToSuperlayer(CACurrentMediaTime()));
    EXPECT_NEAR(right.x, 50, 1e-9);
    EXPECT_NEAR(right.y, 100, 1e-9); // the right-hand edge has turned to the top
}

// Keys keep insertion order. Adding under a key that is already used replaces that entry and moves
// it to the end. The stored animation is a copy, so it differs from the pointer passed in.
TEST_F(CALayerTest, AnimationKeysReplaceAndRemove) {
    auto layer = CALayer::layer();
    auto fade = CABasicAnimation::animationWithKeyPath("opacity");
    fade->setToValue(NSNumber::numberWithDouble(0));
    layer->addAnimationForKey(fade, "fade");
    layer->addAnimationForKey(endlessSpin(), "spin");
    layer->addAnimationForKey(fade, "fade"); // replaces, and moves to the end
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"spin", "fade"}));
    EXPECT_NE(layer->animationForKey("fade"), fade); // the layer keeps its own copy
    layer->removeAnimationForKey("spin");
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"fade"});
    EXPECT_EQ(layer->animationForKey("spin"), nullptr);
    layer->removeAllAnimations();
    EXPECT_TRUE(layer->animationKeys().empty());
}

// The container's own opacity, position and rotation animations count for the whole tree but not
// for its content. A sublayer's lineWidth change does count as content.
TEST_F(CALayerTest, ContentAnimationsLeaveOutTheLayersOwnPlaceAndFade) {
    auto container = CALayer::layer();
    auto ring = CAShapeLayer::layer();
    container->addSublayer(ring);
    NSAnimationContext::runAnimationGroup([&](const std::shared_ptr<NSAnimationContext>&) {
        container->setOpacity(0.6f);
        container->setPosition(CGPointMake(5, 5));
    });
    container->addAnimationForKey(endlessSpin(), "spin");
    EXPECT_TRUE(container->treeHasRunningAnimations(CACurrentMediaTime()));
    EXPECT_FALSE(container->treeContentHasRunningAnimations(CACurrentMediaTime()));
    NSAnimationContext::runAnimationGroup(
        [&](const std::shared_ptr<NSAnimationContext>&) { ring->setLineWidth(5); });
    EXPECT_TRUE(container->treeContentHasRunningAnimations(CACurrentMediaTime()));
}

TEST_F(CALayerTest, OpacityBelowZeroIsKeptButDrawnAsZero) {
    auto ring = CAShapeLayer::layer();
    // The value is 4 × 24 / −100 + 0.93 = −0.03. The model keeps it, and what is shown clamps it
    // to 0.
    ring->setOpacity(static_cast<float>(4 * 24 / -100.0 + 0.93));
    EXPECT_LT(ring->opacity(), 0);
    EXPECT_EQ(shownOpacity(*ring), 0);
}

// Inserting a current child at index 0 moves it to the front. Adding child1 to b takes it out of
// a. Removing a sublayer raises the parent's tree revision.
TEST_F(CALayerTest, SublayersKeepOrderAndMoveBetweenParents) {
    auto a = CALayer::layer();
    auto b = CALayer::layer();
    auto child1 = CALayer::layer();
    auto child2 = CALayer::layer();
    a->addSublayer(child1);
    a->addSublayer(child2);
    a->insertSublayerAtIndex(child2, 0);
    EXPECT_EQ(a->sublayers(), (std::vector<std::shared_ptr<CALayer>>{child2, child1}));
    b->addSublayer(child1);
    EXPECT_EQ(a->sublayers(), std::vector<std::shared_ptr<CALayer>>{child2});
    EXPECT_EQ(child1->superlayer(), b);
    std::uint64_t before = a->treeRevision();
    child2->removeFromSuperlayer();
    EXPECT_TRUE(a->sublayers().empty());
    EXPECT_EQ(child2->superlayer(), nullptr);
    EXPECT_GT(a->treeRevision(), before);
}

TEST_F(CALayerTest, ContentsHoldTheImageAndLetItGo) {
    auto layer = CALayer::layer();
    // 64 bytes of 255 make a 4 × 4 image with 4 bytes per pixel. The reference is released once
    // the NSImage is built, and the layer's contents still reports width 4 after the picture is
    // dropped.
    CGImageRef image =
        zkv::cg::createImage(std::vector<std::uint8_t>(4 * 4 * 4, 255), 4, 4, kCGImageAlphaLast);
    auto picture = NSImage::initWithCGImageSize(image, CGSizeMake(4, 4));
    CGImageRelease(image);
    layer->setContents(picture);
    EXPECT_EQ(layer->contents(), picture->cgImage());
    picture.reset(); // the layer keeps the picture on its own
    EXPECT_EQ(CGImageGetWidth(layer->contents()), 4u);
    layer->setContents(std::shared_ptr<NSImage>());
    EXPECT_EQ(layer->contents(), nullptr);
}

TEST_F(CALayerTest, ASubclassAddsSublayersWhileBeingMade) {
    auto layer = DotLayer::layer();
    ASSERT_EQ(layer->sublayers().size(), 1u);
    EXPECT_EQ(layer->sublayers()[0], layer->dot);
    EXPECT_EQ(layer->dot->superlayer(), layer);
}

// Debug builds stop user-interface work off the main thread at its entry.
TEST(MainThreadCheck, LayersTransactionsAndTheDisplayLinkRefuseOtherThreads) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is compiled into debug builds only";
#else
    // Makes each death test run the test binary again instead of forking the current process,
    // since the child starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto layer = CALayer::layer();
    const std::function<void()> entries[] = {
        [&] { layer->setOpacity(0.5); },
        [&] { layer->addSublayer(CALayer::layer()); },
        [] { CATransaction::begin(); },
        [] { zkv::DisplayLink::setNeedsRedraw(); },
    };
    for (const std::function<void()>& entry : entries) {
        // Each entry runs on a new thread and must end the process with a message containing "main
        // thread".
        EXPECT_DEATH(std::thread(entry).join(), "main thread");
    }
#endif
}

// An animation whose key path the layer has no property for is dropped, so it is neither listed
// nor running. strokeEnd is kept only on a shape layer.
TEST_F(CALayerTest, AnAnimationOfAPropertyTheLayerLacksIsNotKept) {
    auto layer = CALayer::layer();
    auto spin = CABasicAnimation::animationWithKeyPath("transform.spin");
    layer->addAnimationForKey(spin, "spin");
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_FALSE(layer->hasRunningAnimations(CACurrentMediaTime()));
    // A shape layer's own properties animate; a plain layer's do not include them.
    auto stroke = CABasicAnimation::animationWithKeyPath("strokeEnd");
    layer->addAnimationForKey(stroke, "stroke");
    EXPECT_TRUE(layer->animationKeys().empty());
    auto shape = CAShapeLayer::layer();
    shape->addAnimationForKey(stroke, "stroke");
    EXPECT_EQ(shape->animationKeys(), std::vector<std::string>{"stroke"});
}

// Either call would make a cycle. Debug builds die on it; other builds go on. In both cases the
// tree checked afterwards is unchanged.
TEST_F(CALayerTest, AddingAnAncestorAsSublayerIsRefused) {
    auto top = CALayer::layer();
    auto middle = CALayer::layer();
    auto bottom = CALayer::layer();
    top->addSublayer(middle);
    middle->addSublayer(bottom);
    EXPECT_DEBUG_DEATH(bottom->addSublayer(top), "");
    EXPECT_DEBUG_DEATH(middle->addSublayer(middle), "");
    EXPECT_EQ(top->superlayer(), nullptr);
    EXPECT_TRUE(bottom->sublayers().empty());
    EXPECT_EQ(middle->sublayers(), std::vector<std::shared_ptr<CALayer>>{bottom});
}

// A shape layer starts with no stroke colour, opaque black fill, line width 1, a stroke running
// from 0 to 1 and butt caps.
TEST_F(CALayerTest, ShapeLayerDefaults) {
    auto shape = CAShapeLayer::layer();
    EXPECT_EQ(shape->strokeColor(), nullptr);
    EXPECT_EQ(zkv::RGBA::fromCGColor(shape->fillColor()), (zkv::RGBA{0, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(shape->lineWidth(), 1);
    EXPECT_DOUBLE_EQ(shape->strokeStart(), 0);
    EXPECT_DOUBLE_EQ(shape->strokeEnd(), 1);
    EXPECT_EQ(shape->lineCap(), kCALineCapButt);
}

} // namespace
