// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application/LanterwickApp.h"
#include "app/view/RootViewModel.h"

#include "AppTestSupport.h"
#include "app/view/AppViewModule.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeAdaptiveSetupControl.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>

namespace qm {
namespace {

// Renders the root view offscreen in a given state. With QM_RENDER_DIR set,
// the picture is also written there as "<name>.png" for a person to look at.
QImage render(RootViewModel& model, const QString& name)
{
    QQuickView view;
    AppViewModule::prepareEngine(*view.engine());
    // The initial properties and the engine must be ready before setSource, which creates the root
    // object; set later, they would not reach it.
    view.setInitialProperties({{QStringLiteral("rootModel"), QVariant::fromValue(&model)}});
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // A fixed size, which the root item is made to fill, lets two pictures be compared pixel by
    // pixel.
    view.resize(1180, 760);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/App/view/qml/RootView.qml")));
    // An EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
    // value. The value(0) call gives an empty error when there is none.
    EXPECT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
    view.show();
    EXPECT_TRUE(QM_PUMP_UNTIL(view.isExposed()));
    // Lets work already queued on the main thread run before the picture is taken.
    test::drainMainThread();
    const QImage image = view.grabWindow();
    const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

// Returns a grey level from 0 for black to 255 for white; the point must lie inside the image.
int brightness(const QImage& image, QPoint at)
{
    return qGray(image.pixel(at));
}

// The model takes the addresses of the two members above it, so it must stay last: built after
// them and destroyed before them.
struct Screens {
    test::FakeAdaptiveSetupControl setup;
    UserRuntimeActivationGate gate;
    RootViewModel model{&setup, &gate, false};
};

TEST(RootViewRender, TheFinishStartingLayerDimsTheMainWindowUnderItsCard)
{
    Screens plain;
    plain.model.setOnboardingDone(true);
    plain.setup.publish({.hasVerifiedInventory = true});
    const QImage main = render(plain.model, QStringLiteral("main"));

    Screens degraded;
    degraded.model.setOnboardingDone(true);
    degraded.setup.publish({.hasVerifiedInventory = true});
    std::stop_source stop;
    degraded.gate.activate(true, [&](UserRuntimeActivationStep, UserRuntimeActivationGate::StepDone done) {
        // Stops the run after its first step, which leaves the gate degraded and brings up the
        // layer. The plain case never activates its gate.
        stop.request_stop();
        done(nullptr);
    }, stop.get_token());
    ASSERT_TRUE(QM_PUMP_UNTIL(degraded.gate.state() == UserRuntimeActivationGate::State::degraded));
    const QImage overlay = render(degraded.model, QStringLiteral("finish-starting"));

    // The corner is worked out from the first picture and read in both, so the sizes must agree.
    ASSERT_EQ(main.size(), overlay.size());
    // A corner far from the card is darker under the layer; the card itself shows text.
    const QPoint corner(main.width() - 40, main.height() - 40);
    EXPECT_LT(brightness(overlay, corner), brightness(main, corner));
    bool lightText = false;
    const QPoint centre(overlay.width() / 2, overlay.height() / 2);
    // Searches a box 400 wide and 120 high around the centre. In a picture of 1180 by 760 that is
    // x from 390 to 789 and y from 320 to 439. The first pixel brighter than 200 ends both loops.
    for (int y = centre.y() - 60; y < centre.y() + 60 && !lightText; ++y) {
        for (int x = centre.x() - 200; x < centre.x() + 200 && !lightText; ++x)
            lightText = brightness(overlay, QPoint(x, y)) > 200;
    }
    EXPECT_TRUE(lightText);
}

TEST(RootViewRender, TheComponentCheckAndSetupScreensLoad)
{
    Screens checking;
    checking.model.setOnboardingDone(true);
    const QImage check = render(checking.model, QStringLiteral("component-check"));
    // A load error is already reported by render itself; this adds that a picture was really
    // grabbed.
    EXPECT_FALSE(check.isNull());

    Screens setup;
    const QImage first = render(setup.model, QStringLiteral("setup"));
    EXPECT_FALSE(first.isNull());
}

} // namespace
} // namespace qm
