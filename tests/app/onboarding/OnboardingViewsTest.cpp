// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnboardingModel.h"
#include "OnboardingSetup.h"
#include "OnboardingViewModule.h"

#include "app/view/AppViewModule.h"
#include "app/view/RootViewModel.h"
#include "core/Localization.h"
#include "core/UILanguage.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ColorMatchers.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"
#include "speech/voice/SupertonicTermsNotAccepted.h"
#include "support/EventLoop.h"
#include "support/Gate.h"
#include "support/fakes/FakeHelpWindowControl.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace qm {
namespace {

using namespace qm::test;
using ID = AdaptiveModelID;

// How far the setup has got when the flow is drawn.
enum class Setup { none, linuxPlan, voicePlan, shortDisk, installing, installed, voiceSkipped, failed };

struct ViewCase {
    const char* name;
    int step;
    Setup setup;
    bool permissionsMissing = false;
    bool voiceTerms = false; // the voice licence sheet is up
    MicrophoneReach microphone = MicrophoneReach::available;
    bool assistiveTechnologiesOff = false; // X11: nothing to grant, AT-SPI off
};

const ViewCase viewCases[] = {
    {"welcome", 0, Setup::linuxPlan},
    {"permissions-missing", 1, Setup::linuxPlan, true},
    {"permissions-granted", 1, Setup::linuxPlan},
    {"package-scanning", 2, Setup::none},
    {"package-linux", 2, Setup::linuxPlan},
    {"package-voice", 2, Setup::voicePlan},
    {"package-voice-terms", 2, Setup::voicePlan, false, true},
    {"package-short", 2, Setup::shortDisk},
    {"package-installing", 2, Setup::installing},
    {"package-installed", 2, Setup::installed},
    {"package-failed", 2, Setup::failed},
    {"permissions-no-sound-server", 1, Setup::linuxPlan, false, false, MicrophoneReach::soundServerUnreachable},
    {"package-voice-skipped", 2, Setup::voiceSkipped},
    {"permissions-assistive-off", 1, Setup::linuxPlan, false, false, MicrophoneReach::available, true},
};

// The inputs of one case; an install in progress is held at its first step
// until the case ends.
struct Inputs {
    explicit Inputs(const ViewCase& view)
    {
        const MacHardwareSnapshot hardware = largeComputer();
        s.permissions.accessibilityMissing = view.permissionsMissing;
        s.permissions.hasAccessibilityPage = false;
        s.permissions.reach = view.microphone;
        s.permissions.assistiveTechnologiesOff = view.assistiveTechnologiesOff;
        s.setup.dependencies->speechWork = [this](const auto&, std::stop_token) { release.pass(); };
        switch (view.setup) {
        case Setup::none:
            s.setup.dependencies->verifiedScan = [this, hardware](std::stop_token) {
                release.pass();
                return scanResult(linuxPlan(hardware), hardware, {ID::systemSpeech});
            };
            break;
        case Setup::linuxPlan:
        case Setup::installed:
        case Setup::failed:
            s.setup.scan(scanResult(linuxPlan(hardware), hardware, {ID::systemSpeech}));
            break;
        case Setup::voiceSkipped:
            // The install runs to its end: speech is not held, the voice refuses.
            s.setup.dependencies->speechWork = nullptr;
            s.setup.dependencies->voiceWork = [](const auto&, std::stop_token) { throw SupertonicTermsNotAccepted(); };
            [[fallthrough]];
        case Setup::voicePlan:
            s.setup.scan(scanResult(handPlan(hardware, ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::supertonic3),
                                    hardware));
            break;
        case Setup::shortDisk: {
            MacHardwareSnapshot small = hardware;
            small.freeDiskBytes = 2 * gib;
            s.setup.scan(scanResult(handPlan(hardware, ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt), small));
            break;
        }
        case Setup::installing:
            s.setup.scan(scanResult(handPlan(hardware, ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt),
                                    hardware));
            s.controller().grantInstallConsent(false);
            s.controller().install();
            EXPECT_TRUE(QM_PUMP_UNTIL(s.controller().phase() == AdaptiveSetupController::Phase::installing));
            break;
        }
        if (view.setup == Setup::installed || view.setup == Setup::voiceSkipped)
            s.setup.install();
        if (view.setup == Setup::failed)
            s.controller().fail({u"Verification failed"_qs, std::nullopt});
    }
    ~Inputs()
    {
        release.open();
        s.controller().cancelInstall();
        EXPECT_TRUE(QM_PUMP_UNTIL(!s.controller().isInstallRunning()));
    }

    // The controller's scan and install workers pass this door: declared
    // before the setup, it outlives the controller, which waits for them.
    Gate release;
    OnboardingSetup s;
};

const QStringList imports{QStringLiteral("Quillmarsh.Onboarding"), QStringLiteral("Quillmarsh.Ui")};

class OnboardingViewsTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    void SetUp() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), language()); }
    void TearDown() override { UserDefaults::standard().remove(SettingsKeys::uiLanguageRaw.name()); }
};

TEST_P(OnboardingViewsTest, EveryStepLoadsWithoutAWarning)
{
    for (const ViewCase& view : viewCases) {
        SCOPED_TRACE(view.name);
        Inputs inputs(view);
        OnboardingModel flow(inputs.s.context());
        if (view.voiceTerms)
            flow.showVoiceTerms();
        test::ViewHarness harness;
        OnboardingViewModule::prepareEngine(harness.engine());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        QQuickItem* item = harness.load(
            QStringLiteral("OnboardingFlow"),
            {{QStringLiteral("viewModel"), QVariant::fromValue(&flow)}, {QStringLiteral("initialStep"), view.step}},
            imports);
        ASSERT_NE(item, nullptr);
        harness.window().resize(668, 760);
        item->setSize(QSizeF(668, 760));
        harness.settle();
        EXPECT_EQ(flow.step(), view.step);
        const QImage picture = harness.grab();
        EXPECT_FALSE(picture.isNull());
        test::keepPicture(picture, QStringLiteral("onboarding-%1-%2-%3")
                                       .arg(QLatin1String(view.name), theme(), language()));
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, OnboardingViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

TEST(OnboardingKeys, EscapeDoesNothingAndReturnContinues)
{
    Inputs inputs(viewCases[0]);
    OnboardingModel flow(inputs.s.context());
    test::ViewHarness harness;
    OnboardingViewModule::prepareEngine(harness.engine());
    QQuickItem* item = harness.load(QStringLiteral("OnboardingFlow"),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(&flow)}}, imports);
    ASSERT_NE(item, nullptr);
    item->forceActiveFocus();
    harness.settle();
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_EQ(flow.step(), 0);
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    EXPECT_EQ(flow.step(), 1);
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_EQ(flow.step(), 1);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// The flow loaded at `step` in a window of `size`, laid out.
QQuickItem* loadFlow(test::ViewHarness& harness, OnboardingModel& flow, int step, QSize size)
{
    OnboardingViewModule::prepareEngine(harness.engine());
    QQuickItem* item = harness.load(
        QStringLiteral("OnboardingFlow"),
        {{QStringLiteral("viewModel"), QVariant::fromValue(&flow)}, {QStringLiteral("initialStep"), step}}, imports);
    if (item == nullptr)
        return nullptr;
    harness.window().resize(size);
    item->setSize(QSizeF(size));
    harness.settle();
    return item;
}

// Whether an item is drawn: visible, opaque enough to see, with a drawn part.
bool shows(const QQuickItem* item)
{
    const auto* content = item->property("contentItem").value<QQuickItem*>();
    return item->isVisible() && item->opacity() > 0 && item->height() > 0
        && (content == nullptr || (content->isVisible() && content->opacity() > 0));
}

// A scroll view's vertical scroll bar.
QQuickItem* verticalBar(QQuickItem* scrollView)
{
    QObject* attached = nullptr;
    for (QObject* child : scrollView->children()) {
        if (QString::fromLatin1(child->metaObject()->className()).contains(u"ScrollBarAttached"))
            attached = child;
    }
    return attached ? attached->property("vertical").value<QQuickItem*>() : nullptr;
}

// An item's box in the window.
QRectF sceneBox(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The first item under `root` whose text is `text`.
QQuickItem* itemShowing(QQuickItem* root, const QString& text)
{
    for (QQuickItem* child : root->childItems()) {
        if (child->property("text").toString() == text)
            return child;
        if (QQuickItem* found = itemShowing(child, text))
            return found;
    }
    return nullptr;
}

// The welcome step laid out at its first show, with the interface language
// the system gives from the start (never switched live): the heading block
// ends above the introduction in every language, however many lines the
// introduction takes.
TEST(WelcomeLayout, HeadingEndsAboveTheIntroductionAtFirstShow)
{
    const struct {
        const char* name;
        QLocale::Language language;
    } languages[] = {{"en", QLocale::English}, {"ru", QLocale::Russian}, {"es", QLocale::Spanish}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.name);
        UILanguage::overrideSystemLocale(QLocale(language.language));
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"system"_qs);
        Inputs inputs(viewCases[0]);
        OnboardingModel flow(inputs.s.context());
        test::ViewHarness harness;
        QQuickItem* item = loadFlow(harness, flow, 0, QSize(668, 760));
        ASSERT_NE(item, nullptr);
        auto* intro = test::findNamed<QQuickItem>(item, QStringLiteral("welcomeIntro"));
        ASSERT_NE(intro, nullptr);
        const QRectF introBox = sceneBox(intro);
        // The heading text and the tile beside it, by what they show.
        QQuickItem* heading = itemShowing(item, localized(u"Welcome to Quillmarsh"_qs));
        ASSERT_NE(heading, nullptr);
        EXPECT_LE(sceneBox(heading).bottom(), introBox.top());
        EXPECT_LE(sceneBox(heading->parentItem()).bottom(), introBox.top());
        // The introduction is drawn whole: its box holds every wrapped line.
        EXPECT_GE(intro->height(), intro->property("contentHeight").toReal());
        test::keepPicture(harness.grab(), QStringLiteral("welcome-first-show-%1").arg(QLatin1String(language.name)));
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
    UserDefaults::standard().remove(SettingsKeys::uiLanguageRaw.name());
    UILanguage::overrideSystemLocale(std::nullopt);
}

// The package step in windows 760 and 800 high (the setup screen insets the
// flow by 24 on each side), before and after the install: the step area ends
// above the footer, its content scrolls with a visible scroll bar whenever it
// is taller than the area, and scrolled to its end the status card shows
// whole above the footer.
TEST(PackageStepLayout, ContentScrollsWithAnIndicatorAndNeverSitsUnderTheFooter)
{
    const std::pair<const char*, int> states[] = {{"ready", 4}, {"installed", 9}};
    for (const char* language : {"en", "ru", "es"}) {
        for (const auto& [state, viewCase] : states) {
            for (int windowHeight : {760, 800}) {
                SCOPED_TRACE(std::string(language) + " " + state + " " + std::to_string(windowHeight));
                UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(language));
                Inputs inputs(viewCases[viewCase]);
                OnboardingModel flow(inputs.s.context());
                test::ViewHarness harness;
                QQuickItem* item = loadFlow(harness, flow, 2, QSize(620, windowHeight - 48));
                ASSERT_NE(item, nullptr);
                auto* area = test::findNamed<QQuickItem>(item, QStringLiteral("stepArea"));
                auto* footer = test::findNamed<QQuickItem>(item, QStringLiteral("footer"));
                auto* card = test::findNamed<QQuickItem>(item, QStringLiteral("statusCard"));
                ASSERT_NE(area, nullptr);
                ASSERT_NE(footer, nullptr);
                ASSERT_NE(card, nullptr);
                EXPECT_LE(sceneBox(area).bottom(), sceneBox(footer).top());
                // The scroll view's flickable, and its vertical bar as drawn.
                auto* flickable = area->property("contentItem").value<QQuickItem*>();
                ASSERT_NE(flickable, nullptr);
                const qreal overflow = flickable->property("contentHeight").toReal() - flickable->height();
                auto* bar = verticalBar(area);
                ASSERT_NE(bar, nullptr);
                EXPECT_EQ(shows(bar), overflow > 0);
                flickable->setProperty("contentY", std::max<qreal>(0, overflow));
                harness.settle();
                EXPECT_LE(sceneBox(card).bottom(), sceneBox(area).bottom());
                test::keepPicture(harness.grab(), QStringLiteral("package-%1-%2-%3")
                                                      .arg(QLatin1String(state), QLatin1String(language))
                                                      .arg(windowHeight));
                EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
            }
        }
    }
    UserDefaults::standard().remove(SettingsKeys::uiLanguageRaw.name());
}

// An install that fails while the status card lies below the fold (a short
// window): the step area scrolls until the failure's message and its actions
// show whole, and "What went wrong?" opens the diagnostics report of the
// failed install.
TEST(PackageStepLayout, AFailedInstallBringsItsFailureIntoViewWithItsDiagnostics)
{
    for (const char* language : {"en", "ru", "es"}) {
        SCOPED_TRACE(language);
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(language));
        Inputs inputs(viewCases[4]);
        FakeHelpWindowControl help;
        OnboardingContext context = inputs.s.context();
        context.helpWindow = &help;
        OnboardingModel flow(context);
        test::ViewHarness harness;
        QQuickItem* item = loadFlow(harness, flow, 2, QSize(620, 520));
        ASSERT_NE(item, nullptr);
        auto* area = test::findNamed<QQuickItem>(item, QStringLiteral("stepArea"));
        auto* card = test::findNamed<QQuickItem>(item, QStringLiteral("statusCard"));
        ASSERT_NE(area, nullptr);
        ASSERT_NE(card, nullptr);
        ASSERT_GT(sceneBox(card).bottom(), sceneBox(area).bottom()) << "the card starts below the fold";

        inputs.s.controller().fail({u"The download server could not be reached."_qs, std::nullopt});
        harness.settle();
        EXPECT_GE(sceneBox(card).top(), sceneBox(area).top());
        EXPECT_LE(sceneBox(card).bottom(), sceneBox(area).bottom());
        auto* diagnostics = test::findNamed<QQuickItem>(item, QStringLiteral("diagnosticsButton"));
        ASSERT_NE(diagnostics, nullptr);
        EXPECT_TRUE(diagnostics->isVisible());
        EXPECT_LE(sceneBox(diagnostics).bottom(), sceneBox(area).bottom());
        test::keepPicture(harness.grab(), QStringLiteral("package-failed-in-view-%1").arg(QLatin1String(language)));
        QMetaObject::invokeMethod(diagnostics, "clicked");
        EXPECT_EQ(help.calls(), QStringList{u"helpWindow.openDiagnostics onboarding install"_qs});
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
    UserDefaults::standard().remove(SettingsKeys::uiLanguageRaw.name());
}

// Tab through the package step in a window too short for it: every control
// the keyboard reaches inside the step is scrolled into view, never left
// below the fold (or above it on the way back with Shift+Tab).
TEST(PackageStepLayout, KeyboardFocusIsScrolledIntoView)
{
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
    Inputs inputs(viewCases[4]);
    OnboardingModel flow(inputs.s.context());
    test::ViewHarness harness;
    QQuickItem* item = loadFlow(harness, flow, 2, QSize(620, 560));
    ASSERT_NE(item, nullptr);
    auto* area = test::findNamed<QQuickItem>(item, QStringLiteral("stepArea"));
    ASSERT_NE(area, nullptr);
    auto* flickable = area->property("contentItem").value<QQuickItem*>();
    ASSERT_GT(flickable->property("contentHeight").toReal(), flickable->height()) << "the step must overflow";
    int reachedInStep = 0;
    for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        for (int press = 0; press < 24; ++press) {
            QTest::keyClick(&harness.window(), Qt::Key_Tab, modifiers);
            harness.settle();
            QQuickItem* focused = harness.window().activeFocusItem();
            if (focused == nullptr || !area->isAncestorOf(focused) || focused->height() > area->height())
                continue;
            ++reachedInStep;
            const QRectF box = sceneBox(focused);
            SCOPED_TRACE(focused->objectName().toStdString() + " " + focused->property("text").toString().toStdString());
            EXPECT_GE(box.top(), sceneBox(area).top() - 0.5);
            EXPECT_LE(box.bottom(), sceneBox(area).bottom() + 0.5);
        }
    }
    EXPECT_GT(reachedInStep, 2);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    UserDefaults::standard().remove(SettingsKeys::uiLanguageRaw.name());
}

// `over` laid on `under` by its alpha.
QColor blended(const QColor& over, const QColor& under)
{
    const double a = over.alphaF();
    return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                            float(over.greenF() * a + under.greenF() * (1 - a)),
                            float(over.blueF() * a + under.blueF() * (1 - a)));
}

// The colour of an item's `color`, laid on `under`.
QColor drawnColor(const QQuickItem* item, const QColor& under)
{
    return blended(item->property("color").value<QColor>(), under);
}

// The welcome step's language picker, open: its box and every item of its
// list, the current one included, read clearly in both themes, on a light
// and on a dark desktop palette alike.
TEST(WelcomeLanguagePicker, EveryItemIsReadableInBothThemes)
{
    const QPalette desktop = QGuiApplication::palette();
    QPalette darkDesktop(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a));
    darkDesktop.setColor(QPalette::HighlightedText, QColor(0x20, 0x20, 0x20));
    for (const QPalette& palette : {desktop, darkDesktop}) {
        QGuiApplication::setPalette(palette);
        for (const char* theme : {"dark", "light"}) {
            SCOPED_TRACE(std::string(theme) + (&palette == &desktop ? "" : " on a dark desktop"));
            Inputs inputs(viewCases[0]);
            OnboardingModel flow(inputs.s.context());
            test::ViewHarness harness;
            harness.defaults().setString(SettingsKeys::themeModeRaw.name(), QString::fromLatin1(theme));
            QQuickItem* item = loadFlow(harness, flow, 0, QSize(620, 712));
            ASSERT_NE(item, nullptr);
            auto* picker = test::findNamed<QQuickItem>(item, QStringLiteral("languagePicker"));
            ASSERT_NE(picker, nullptr);
            QObject* popup = picker->property("popup").value<QObject*>();
            ASSERT_NE(popup, nullptr);
            picker->forceActiveFocus();
            QMetaObject::invokeMethod(popup, "open");
            harness.settle();
            // The keyboard highlights the second row; the first stays current.
            QTest::keyClick(&harness.window(), Qt::Key_Down);
            harness.settle();
            EXPECT_EQ(picker->property("highlightedIndex").toInt(), 1);
            // The box shows the current item while its list is open.
            const QColor box = picker->property("background").value<QQuickItem*>()->property("color").value<QColor>();
            EXPECT_GE(contrast(drawnColor(picker->property("contentItem").value<QQuickItem*>(), box), box), 4.5);
            const QColor list = popup->property("background").value<QQuickItem*>()->property("color").value<QColor>();
            QQuickItem* rows = popup->property("contentItem").value<QQuickItem*>()->property("contentItem").value<QQuickItem*>();
            ASSERT_NE(rows, nullptr);
            int checked = 0;
            for (QQuickItem* row : rows->childItems()) {
                auto* label = row->property("contentItem").value<QQuickItem*>();
                auto* background = row->property("background").value<QQuickItem*>();
                if (label == nullptr)
                    continue;
                const QColor ground = background && background->isVisible() ? drawnColor(background, list) : list;
                SCOPED_TRACE(row->property("text").toString().toStdString());
                EXPECT_GE(contrast(drawnColor(label, ground), ground), 4.5);
                ++checked;
            }
            EXPECT_EQ(checked, 4);
            test::keepPicture(harness.grab(), QStringLiteral("welcome-language-list-%1").arg(QLatin1String(theme)));
            EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
        }
    }
    QGuiApplication::setPalette(desktop);
}

// With the licence sheet up on the package step, Return and Escape belong to
// the sheet: Return must not start the install behind it, and Escape closes
// the sheet (and only the sheet).
TEST(OnboardingKeys, TheLicenceSheetTakesReturnAndEscape)
{
    Inputs inputs(viewCases[5]); // the package step with a voice in the plan
    OnboardingModel flow(inputs.s.context());
    test::ViewHarness harness;
    OnboardingViewModule::prepareEngine(harness.engine());
    QQuickItem* item = harness.load(QStringLiteral("OnboardingFlow"),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(&flow)},
                                     {QStringLiteral("initialStep"), 2}},
                                    imports);
    ASSERT_NE(item, nullptr);
    item->forceActiveFocus();
    harness.settle();
    ASSERT_EQ(flow.step(), 2);
    flow.showVoiceTerms();
    harness.settle();
    ASSERT_TRUE(flow.showsVoiceTerms());

    QTest::keyClick(&harness.window(), Qt::Key_Return);
    harness.settle();
    EXPECT_FALSE(inputs.s.setup.controller->isInstallRunning());
    EXPECT_NE(inputs.s.setup.controller->phase(), AdaptiveSetupController::Phase::installing);

    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    harness.settle();
    EXPECT_FALSE(flow.showsVoiceTerms());
    EXPECT_EQ(flow.step(), 2);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// The root view's setup screen hosts the flow at the step the root view model
// chooses, and shows the bare title only when it was given no flow.
TEST(SetupScreenHostsTheFlow, AtTheRootViewModelsStep)
{
    Inputs inputs(viewCases[0]);
    OnboardingModel flow(inputs.s.context());
    RootViewModel root(nullptr, nullptr, false);
    root.setOnboardingDone(true); // opens at the package step
    root.setOnboarding(&flow);
    test::ViewHarness harness;
    AppViewModule::prepareEngine(harness.engine());
    QQuickItem* item = harness.load(QStringLiteral("SetupScreen"),
                                    {{QStringLiteral("rootModel"), QVariant::fromValue(&root)}},
                                    {QStringLiteral("Quillmarsh.App"), QStringLiteral("Quillmarsh.Ui")});
    ASSERT_NE(item, nullptr);
    harness.settle();
    EXPECT_EQ(flow.step(), 2);
    auto* counter = test::findNamed(item, QStringLiteral("stepCounter"));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->property("text").toString(), u"STEP 3 OF 3"_qs);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

} // namespace
} // namespace qm
