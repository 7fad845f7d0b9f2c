// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/ViewHarness.h"
#include "speech/translation/AppleTranslator.h"
#include "speech/translation/FakeTranslationSessionProvider.h"
#include "speech/view/SpeechViewModule.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QDir>

namespace qm {
namespace {

// A window holding one host that the test mounts and unmounts.
const QByteArray hostWindow = R"(
import QtQuick
import Quillmarsh.Speech

Item {
    id: root
    required property QtObject translator
    property bool mounted: true
    width: 64
    height: 64
    Loader {
        active: root.mounted
        sourceComponent: AppleTranslatorHost { translator: root.translator }
    }
}
)";

using test::keepPicture;

class AppleTranslatorHostTest : public ::testing::Test {
protected:
    std::shared_ptr<test::FakeTranslationSessionProvider> provider =
        std::make_shared<test::FakeTranslationSessionProvider>();
    // Members are destroyed in reverse order: the harness goes first, so whatever it still holds
    // of the QML scene is torn down while the translator and its clock exist.
    ManualClock clock;
    AppleTranslator translator{provider, clock};
    test::ViewHarness harness;

    QQuickItem* mount()
    {
        // The engine is prepared before loading because the source imports the speech module. The
        // translator goes in with the load, since the root item declares it as a required
        // property.
        SpeechViewModule::prepareEngine(harness.engine());
        return harness.loadSource(hostWindow, {{u"translator"_qs, QVariant::fromValue<QObject*>(&translator)}});
    }
};

TEST_F(AppleTranslatorHostTest, TheHostIsInvisibleAndSetsReadinessAsItComesAndGoes)
{
    QQuickItem* root = mount();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(translator.isReady());
    const QImage picture = harness.grab();
    EXPECT_FALSE(picture.isNull());
    keepPicture(picture, u"apple-translator-host"_qs);
    // The path is root, Loader, host, with one child at each step. The host must measure 0 by 0
    // although the root is 64 by 64.
    const QList<QQuickItem*> children = root->childItems();
    ASSERT_EQ(children.size(), 1);
    const QList<QQuickItem*> hosts = children.first()->childItems();
    ASSERT_EQ(hosts.size(), 1);
    EXPECT_EQ(hosts.first()->width(), 0);
    EXPECT_EQ(hosts.first()->height(), 0);

    root->setProperty("mounted", false);
    // Unloading can finish only when the main thread has run its deferred deletions, so readiness
    // is checked after the drain.
    test::drainMainThread();
    EXPECT_FALSE(translator.isReady());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_F(AppleTranslatorHostTest, EachAcceptedRequestRunsTheServicesTaskEvenForTheSamePair)
{
    ASSERT_NE(mount(), nullptr);
    for (std::size_t i = 0; i < 2; ++i) {
        OneShot<QString> answer = translator.request(u"hello"_qs, u"en"_qs, u"ru"_qs);
        // Checked without draining: the host has to pass the request on during request() itself.
        // Both rounds use the same pair, so a host that watched only the configuration would miss
        // the second.
        ASSERT_EQ(provider->callCount(), i + 1);
        EXPECT_EQ(provider->call(i).configuration, (TranslationConfiguration{u"en"_qs, u"ru"_qs}));
        provider->answer(i, u"привет"_qs);
        test::drainMainThread();
        EXPECT_EQ(answer.wait(), u"привет"_qs);
    }
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_F(AppleTranslatorHostTest, AHostArrivingWithNothingWaitingDoesNothing)
{
    QQuickItem* root = mount();
    ASSERT_NE(root, nullptr);
    OneShot<QString> answer = translator.request(u"hello"_qs, std::nullopt, u"ru"_qs);
    // The only request is answered before the host is replaced, so a second provider call could
    // only come from the new host repeating finished work.
    provider->answer(0, u"привет"_qs);
    test::drainMainThread();
    root->setProperty("mounted", false);
    // Both changes come before the drain, so the old host's removal may overlap the new host's
    // arrival; the translator must still end up ready.
    root->setProperty("mounted", true);
    test::drainMainThread();
    EXPECT_TRUE(translator.isReady());
    EXPECT_EQ(provider->callCount(), 1u);
}

} // namespace
} // namespace qm
