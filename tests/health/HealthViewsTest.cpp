// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/ProductHealthHarness.h"

#include "base/WorkPool.h"
#include "core/settings/SettingsKeys.h"
#include "health/view/BetaNoticeSheetModel.h"
#include "health/view/DiagnosticsSheetModel.h"
#include "health/view/FeedbackSheetModel.h"
#include "health/view/HealthViewModule.h"
#include "health/view/HelpWindowModel.h"
#include "harness/Looks.h"
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"

#include <QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::Look;

class HealthViewsTest : public ::testing::TestWithParam<Look> {
protected:
    void SetUp() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(GetParam().language)); }
    void TearDown() override { UserDefaults::standard().remove(SettingsKeys::uiLanguageRaw.name()); }

    void prepare(test::ViewHarness& harness)
    {
        HealthViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), QString::fromLatin1(GetParam().theme));
    }
    QString pictureName(const char* view) const
    {
        return QStringLiteral("%1-%2-%3").arg(QString::fromLatin1(view), QString::fromLatin1(GetParam().theme),
                                              QString::fromLatin1(GetParam().language));
    }
    DiagnosticsSheetModel::Environment diagnosticsEnvironment(InMemoryUserDefaults& defaults)
    {
        return {[](const QString& context) {
                    DiagnosticsFacts facts;
                    facts.context = context;
                    facts.version = QStringLiteral("0.1.0");
                    facts.build = QStringLiteral("1");
                    facts.setupPhase = QStringLiteral("installed");
                    return facts;
                },
                {},
                nullptr,
                nullptr,
                &defaults,
                [](const QString&) {},
                &m_sheetWork};
    }

private:
    WorkPool m_sheetWork; // outlives the sheets of each test
};

TEST_P(HealthViewsTest, TheBetaNoticeLoads)
{
    InMemoryUserDefaults defaults;
    BetaNoticeSheetModel model(defaults);
    test::ViewHarness harness;
    prepare(harness);
    QQuickItem* item = harness.load(QStringLiteral("BetaNoticeSheet"), {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}},
                                    {QStringLiteral("Quillmarsh.Health"), QStringLiteral("Quillmarsh.Ui")});
    ASSERT_NE(item, nullptr);
    harness.settle();
    if (QString::fromLatin1(GetParam().language) == u"es") {
        EXPECT_TRUE(test::shownTexts(item).contains(QStringLiteral("Entendido")))
            << test::shownTexts(item).join(u'|').toStdString();
    }
    test::keepPicture(harness.grab(), pictureName("beta-notice"));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_P(HealthViewsTest, TheDiagnosticsSheetLoadsWhileCollectingAndWithItsReport)
{
    InMemoryUserDefaults defaults;
    DiagnosticsSheetModel model(QStringLiteral("settings"), diagnosticsEnvironment(defaults));
    test::ViewHarness harness;
    prepare(harness);
    QQuickItem* item = harness.load(QStringLiteral("DiagnosticsSheet"), {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}},
                                    {QStringLiteral("Quillmarsh.Health"), QStringLiteral("Quillmarsh.Ui")});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(QM_PUMP_UNTIL(!model.building()));
    model.copyReport();
    harness.settle();
    test::keepPicture(harness.grab(), pictureName("diagnostics"));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// The visible text item under `root` that shows `text`.
QQuickItem* textItem(QQuickItem* root, const QString& text)
{
    for (QQuickItem* child : root->childItems()) {
        if (child->isVisible() && child->property("text").toString() == text)
            return child;
        if (QQuickItem* found = textItem(child, text))
            return found;
    }
    return nullptr;
}

TEST_P(HealthViewsTest, TheHelpWindowLoadsBothTabs)
{
    test::ProductHealthHarness h;
    h.grant(FeedbackChannel::diagnostics);
    ProductHealth& health = h.make(false);
    health.recordFailure(FeedbackContext::dictation, FeedbackErrorCode::engineFailed);
    health.submit(test::validTicket());
    InMemoryUserDefaults defaults;
    HelpWindowModel window(
        [&](FeedbackContext context, QObject* parent) {
            return new FeedbackSheetModel(context, {&health, HealthConfiguration{}, [](const QUrl&) {}}, parent);
        },
        [&](const QString& context, QObject* parent) {
            return new DiagnosticsSheetModel(context, diagnosticsEnvironment(defaults), parent);
        });
    window.showFeedback(FeedbackContext::general);
    test::ViewHarness harness;
    prepare(harness);
    QQuickItem* item = harness.load(QStringLiteral("HelpWindowView"), {{QStringLiteral("windowModel"), QVariant::fromValue(&window)}},
                                    {QStringLiteral("Quillmarsh.Health"), QStringLiteral("Quillmarsh.Ui")});
    ASSERT_NE(item, nullptr);
    harness.window().resize(720, 740);
    item->setSize({720, 740});
    harness.settle();
    window.feedback()->setMessage(QStringLiteral("The export stopped halfway."));
    harness.settle();
    // What Send does is shown whole on opening: not under the scroll area's
    // edge, nor past the window's.
    const QString privacy = window.feedback()->texts().value(QStringLiteral("privacyNotice")).toString();
    QQuickItem* notice = textItem(item, privacy);
    ASSERT_NE(notice, nullptr);
    const QRectF noticeRect = notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height()));
    EXPECT_LE(noticeRect.bottom(), 740);
    auto* scroller = item->findChild<QQuickItem*>(QStringLiteral("sheetScroller"));
    ASSERT_NE(scroller, nullptr);
    const QRectF scrolled = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
    EXPECT_TRUE(!scrolled.intersects(noticeRect) || scrolled.contains(noticeRect))
        << "the notice spans " << noticeRect.top() << "-" << noticeRect.bottom() << ", the scroll area ends at "
        << scrolled.bottom();
    test::keepPicture(harness.grab(), pictureName("feedback-contact"));
    window.feedback()->setSelectedTab(1);
    harness.settle();
    // The link to "What went wrong" is a question, in Spanish opened with "¿".
    auto* diagnosticsLink = item->findChild<QQuickItem*>(QStringLiteral("diagnosticsLink"));
    ASSERT_NE(diagnosticsLink, nullptr);
    if (QString::fromLatin1(GetParam().language) == u"es")
        EXPECT_EQ(diagnosticsLink->property("text").toString(), u"¿Qué ha fallado?"_qs);
    // Without a support server nothing can be sent again: no Retry.
    auto* primary = item->findChild<QQuickItem*>(QStringLiteral("primaryButton"));
    ASSERT_NE(primary, nullptr);
    EXPECT_FALSE(primary->isVisible());
    test::keepPicture(harness.grab(), pictureName("feedback-reports"));
    window.feedback()->viewData(health.queue().first().id().toString(QUuid::WithoutBraces));
    harness.settle();
    window.feedback()->closePreview();
    window.openDiagnostics();
    ASSERT_TRUE(QM_PUMP_UNTIL(window.diagnostics() && !window.diagnostics()->building()));
    harness.settle();
    test::keepPicture(harness.grab(), pictureName("help-diagnostics"));
    window.closeDiagnostics();
    harness.settle();
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// In the window's popup, Return presses "Got it" and confirms the notice.
TEST(BetaNoticeKeysTest, ReturnPressesGotIt)
{
    InMemoryUserDefaults defaults;
    BetaNoticeSheetModel model(defaults);
    test::ViewHarness harness;
    HealthViewModule::prepareEngine(harness.engine(), &harness.appearance());
    QQuickItem* root = harness.loadSource(
        "import QtQuick\nimport Quillmarsh.Ui\nimport Quillmarsh.Health\n"
        "Item {\n  width: 700; height: 600\n  required property BetaNoticeSheetModel notice\n"
        "  QuillmarshPopup {\n    objectName: \"popup\"\n    visible: true\n"
        "    BetaNoticeSheet { viewModel: notice }\n  }\n}\n",
        {{QStringLiteral("notice"), QVariant::fromValue(&model)}});
    ASSERT_NE(root, nullptr);
    QObject* popup = test::findNamed<QObject>(root, QStringLiteral("popup"));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QM_PUMP_UNTIL(popup->property("opened").toBool()));
    bool dismissed = false;
    QObject::connect(&model, &BetaNoticeSheetModel::dismissRequested, [&] { dismissed = true; });
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    EXPECT_TRUE(QM_PUMP_UNTIL(dismissed));
    EXPECT_TRUE(SettingsKeys::betaNoticeShown.read(defaults));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Looks, HealthViewsTest, test::everyLook(), test::lookName);

} // namespace
} // namespace qm
