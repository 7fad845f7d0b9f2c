// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelsQualityPaneModel.h"
#include "PaneFixture.h"
#include "SettingsViewModule.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/SpeechLanguageSupport.h"
#include "harness/ViewHarness.h"
#include "models/adaptive/SetupError.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/Gate.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

namespace qm {
namespace {

using namespace test;
using ID = AdaptiveModelID;

// Loads the real ModelsQualityPane QML in a ViewHarness and checks what a user would see: texts,
// language, layout, focus and the absence of QML warnings. The usual path is to write the
// interface language, bring a PaneFixture into a state, build the pane model from its context,
// load the view, let it settle and inspect it. The interface language lives in the shared
// UserDefaults::standard(), so tests put it back to English when they finish. Scans and installs
// run asynchronously and use the fixture, so they have to end before it is destroyed.
AdaptiveSetupPlan linuxPlan()
{
    return handPlan(largeComputer(), ID::systemSpeech, ID::gemma4E2B4Bit, std::nullopt,
                    RefusingAvailability(AdaptiveModelRuntime::mlx,
                                         u"This local AI model is not available on this platform."_qs));
}

// This build's engines: the English system recogniser, nothing to download, no speaker detection.
SpeechLanguageSupport systemEnglishOnly()
{
    // With English as the only installed language, a Russian default is one that no engine here
    // can do, which is what brings up the language notice.
    SpeechLanguageSupport support;
    support.isKnown = true;
    support.installed = {LanguageChoice::en};
    support.automaticLanguage = LanguageChoice::en;
    return support;
}

// One state of the pane. The name goes into test traces and picture file names, and apply runs
// before the pane model is built, so the view opens in that state.
struct ViewCase {
    const char* name;
    // `scanGate` holds back every scan until the picture is taken.
    std::function<void(PaneFixture&, Gate& scanGate)> apply;
    // Whether the pane's view still reaches the setup run, which must end before the fixture goes.
    bool installs = false;
};

// The order matters: the assistant place test takes "assistant-off" by its index, 5, so a new
// state belongs at the end. The language switch test looks for "checking" by name.
const ViewCase viewCases[] = {
    {"checking",
     [](PaneFixture& f, Gate& scanGate) {
         // Only the scan is replaced here and none is started: the pane starts one itself when it
         // is shown, and the gate keeps it in the checking state.
         f.setup.dependencies->verifiedScan = [&scanGate](std::stop_token) {
             scanGate.pass();
             return scanResult(linuxPlan(), largeComputer());
         };
     }},
    {"failure",
     [](PaneFixture& f, Gate&) {
         // The return type has to be written out: the body only throws, so it would be deduced as
         // void and the lambda would not fit a function that returns a result.
         f.setup.dependencies->verifiedScan = [](std::stop_token) -> VerifiedScanResult {
             throw SetupError(u"The hardware could not be read."_qs, u"scan.failed"_qs);
         };
         f.setup.controller->rescan();
         // Waits for the failure so that the pane opens on it and not on a scan still under way.
         EXPECT_TRUE(QM_PUMP_UNTIL(f.setup.controller->phase() == AdaptiveSetupController::Phase::failed));
     }},
    {"package", [](PaneFixture& f, Gate&) { f.setup.scan(scanResult(linuxPlan(), largeComputer())); }},
    {"installing",
     [](PaneFixture& f, Gate&) {
         // The speech work blocks until its token is cancelled, which keeps the install running
         // for as long as the picture takes. Without a later cancelInstall it would not end.
         f.setup.dependencies->speechWork = [](const auto&, std::stop_token token) {
             FakeAdaptiveSetupDependencies::waitForCancellation(token);
         };
         f.setup.scan(scanResult(linuxPlan(), largeComputer()));
         // Consent is given before the install is started.
         f.setup.controller->grantInstallConsent(false);
         f.setup.controller->install();
     },
     true},
    {"installed-names",
     [](PaneFixture& f, Gate&) {
         f.setup.settings->setShowModelNames(true);
         f.setup.settings->setDeveloperMode(true);
         f.setup.scan(scanResult(linuxPlan(), largeComputer(), {ID::systemSpeech}));
         f.setup.install();
     }},
    {"assistant-off",
     [](PaneFixture& f, Gate&) {
         f.setup.settings->setAssistantEnabled(false);
         f.setup.scan(scanResult(handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt),
                                 largeComputer()));
     }},
    {"russian-default-english-engine",
     [](PaneFixture& f, Gate&) {
         // The default language is Russian while the only engine knows English, so this state
         // includes the notice about the transcription language.
         f.setup.settings->setLanguageRaw(u"ru"_qs);
         f.setup.scan(scanResult(linuxPlan(), largeComputer(), {ID::systemSpeech}));
         f.setup.controller->setSpeechLanguages(systemEnglishOnly());
     }},
};

class ModelsPaneViewsTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    // The language is stored outside the fixture, so without this reset the next test would start
    // in the last language used here.
    void TearDown() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs); }
};

TEST_P(ModelsPaneViewsTest, ThePaneLoadsWithoutAWarningInEveryState)
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), language());
    const QSize size(860, 1500);
    for (const ViewCase& view : viewCases) {
        SCOPED_TRACE(view.name);
        PaneFixture fixture;
        Gate scanGate;
        // The state is set up before the pane model and the view exist, so both start from it.
        view.apply(fixture, scanGate);
        ModelsQualityPaneModel pane(fixture.context());
        {
            // The harness has a block of its own so that the view is gone before the gate opens,
            // and before the pane model and fixture it uses are destroyed.
            ViewHarness harness;
            SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
            // The theme goes into the harness's own defaults, unlike the language, which is
            // written to the shared ones.
            harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
            harness.window().resize(size);
            QQuickItem* item = harness.load(u"ModelsQualityPane"_qs, {{u"viewModel"_qs, QVariant::fromValue(&pane)}},
                                            {u"Quillmarsh.Settings"_qs, u"Quillmarsh.Ui"_qs});
            ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
            item->setSize(size);
            harness.window().resize(size);
            harness.settle();
            const QImage picture = harness.grab();
            EXPECT_FALSE(picture.isNull());
            // The name is made of state, theme and language, for example
            // "models-pane-checking-dark-en", so no run overwrites the picture of another.
            keepPicture(picture, u"models-pane-%1-%2-%3"_qs.arg(QString::fromLatin1(view.name), theme(), language()));
            EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
        }
        // Only now may a held scan go on. In the "checking" state the wait at the end of the loop
        // would otherwise time out.
        scanGate.open();
        if (view.installs) {
            // The fake speech work returns only on cancellation, so this is what lets the install
            // end.
            fixture.setup.controller->cancelInstall();
            EXPECT_TRUE(QM_PUMP_UNTIL(!fixture.setup.controller->isInstallRunning()));
        }
        // The refreshes the view started end before the fixture goes.
        EXPECT_TRUE(QM_PUMP_UNTIL(fixture.setup.controller->phase() != AdaptiveSetupController::Phase::scanning));
    }
}

// Every text the pane shows in one state: rendered in `start`, then, when
// `switchTo` is given, after the interface language changes while it is shown.
QStringList paneTexts(const ViewCase& view, const QString& start, const std::optional<QString>& switchTo)
{
    // Written before the fixture and the view are made, so the pane's first texts are already in
    // the start language.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), start);
    PaneFixture fixture;
    Gate scanGate;
    view.apply(fixture, scanGate);
    ModelsQualityPaneModel pane(fixture.context());
    QStringList texts;
    {
        ViewHarness harness;
        SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.window().resize(860, 1500);
        QQuickItem* item = harness.load(u"ModelsQualityPane"_qs, {{u"viewModel"_qs, QVariant::fromValue(&pane)}},
                                        {u"Quillmarsh.Settings"_qs, u"Quillmarsh.Ui"_qs});
        EXPECT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
        // EXPECT_NE does not leave the function, so a failed load has to return here before the
        // item is used.
        if (item == nullptr)
            return {};
        // A scan the view started ends first: both panes are compared at rest.
        const auto atRest = [&] {
            EXPECT_TRUE(QM_PUMP_UNTIL(fixture.setup.controller->phase() != AdaptiveSetupController::Phase::scanning));
            harness.settle();
        };
        atRest();
        if (switchTo) {
            // The language changes while the view stays loaded, and the settling after it gives
            // the bindings time to update before the texts are read.
            SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), *switchTo);
            atRest();
        }
        // Read while the harness still lives, because the item belongs to its view.
        texts = shownTexts(item);
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
    scanGate.open();
    EXPECT_TRUE(QM_PUMP_UNTIL(fixture.setup.controller->phase() != AdaptiveSetupController::Phase::scanning));
    return texts;
}

// A live switch of the interface language re-renders every text of the pane:
// after it, the pane reads exactly as one opened in the new language, the
// notice and the setup status line included.
TEST(ModelsPaneLanguageSwitch, EveryTextReadsAsInAPaneOpenedInTheNewLanguage)
{
    // The three pairs form a ring, so each language is switched away from once and switched to
    // once.
    const std::pair<const char*, const char*> switches[] = {{"en", "ru"}, {"ru", "es"}, {"es", "en"}};
    for (const ViewCase& view : viewCases) {
        // Neither state can come to rest in paneTexts: it opens the gate only after waiting for
        // the scan, so "checking" would time out, and it never cancels an install.
        if (view.installs || QLatin1String(view.name) == QLatin1String("checking"))
            continue;
        for (const auto& [from, to] : switches) {
            SCOPED_TRACE(std::string(view.name) + ": " + from + " -> " + to);
            const QString target = QString::fromLatin1(to);
            // Both calls build their own fixture and view in the same state, so the two lists can
            // differ only through the switch.
            const QStringList switched = paneTexts(view, QString::fromLatin1(from), target);
            const QStringList opened = paneTexts(view, target, std::nullopt);
            // Two empty lists would also be equal, so the fresh pane has to show something.
            EXPECT_FALSE(opened.isEmpty());
            EXPECT_EQ(switched.size(), opened.size());
            QStringList stale;
            // The shorter list sets the bound. If the sizes differ, the check above has already
            // failed and the common part is still compared, which helps to find the text that is
            // off.
            for (qsizetype i = 0; i < std::min(switched.size(), opened.size()); ++i) {
                if (switched[i] != opened[i])
                    stale << u"\"%1\" where a fresh pane shows \"%2\""_qs.arg(switched[i], opened[i]);
            }
            EXPECT_THAT(stale, ::testing::IsEmpty()) << stale.join(u"\n"_qs).toStdString();
        }
    }
    // A plain TEST has no TearDown here, so the shared language is reset by hand.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
}

// Two themes and three languages make six runs, and each goes through the seven states, which
// gives 42 pictures.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, ModelsPaneViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

// A default transcription language that no installed engine recognises is
// said in the speech section before any job starts, in the sentence the job
// setup sheet says, and the line goes once the language is one they can do.
TEST(ModelsPaneTranscriptionLanguage, SaysTheSheetsSentenceForALanguageNoInstalledEngineRecognises)
{
    for (const char* language : {"en", "ru", "es"}) {
        SCOPED_TRACE(language);
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(language));
        PaneFixture fixture;
        // Russian is the transcription language in every round, and only the interface language
        // changes with the loop.
        fixture.setup.settings->setLanguageRaw(u"ru"_qs);
        fixture.setup.controller->setSpeechLanguages(systemEnglishOnly());
        ModelsQualityPaneModel pane(fixture.context());
        ViewHarness harness;
        SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
        QQuickItem* item = harness.load(u"ModelsQualityPane"_qs, {{u"viewModel"_qs, QVariant::fromValue(&pane)}},
                                        {u"Quillmarsh.Settings"_qs, u"Quillmarsh.Ui"_qs});
        ASSERT_NE(item, nullptr);
        harness.settle();
        auto* notice = findNamed<QQuickItem>(item, u"transcriptionLanguageNotice"_qs);
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        const QString said = notice->property("text").toString();
        // The expected sentence comes from the function that decides on the refusal, so this line
        // checks that the two agree. The literal texts below pin the wording itself for English
        // and the language's name for Spanish.
        EXPECT_EQ(said, languageRefusal(systemEnglishOnly(), LanguageChoice::ru).value_or(QString()));
        // The language is named in the interface language.
        if (QLatin1String(language) == QLatin1String("en"))
            EXPECT_EQ(said, u"No speech engine on this computer can transcribe “Russian”, and none that can is "
                            u"available for this build yet. Choose another language."_qs);
        if (QLatin1String(language) == QLatin1String("es"))
            EXPECT_TRUE(said.contains(u"«ruso»"_qs)) << said.toStdString();

        // English is in the installed list, so the refusal no longer applies. The view is not
        // reloaded: the notice has to react to the setting alone.
        fixture.setup.settings->setLanguageRaw(u"en"_qs);
        harness.settle();
        EXPECT_FALSE(notice->isVisible());
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
}

// The texts of the visible text items under `item`, in tree order.
QStringList visibleTexts(QQuickItem* item)
{
    // isVisible is also false when a parent is hidden, so a hidden item ends the walk for
    // everything below it.
    QStringList texts;
    if (!item->isVisible())
        return texts;
    // The class name has to match exactly, so items of a class derived from QQuickText are left
    // out.
    if (qstrcmp(item->metaObject()->className(), "QQuickText") == 0 && !item->property("text").toString().isEmpty())
        texts << item->property("text").toString();
    for (QQuickItem* child : item->childItems())
        texts << visibleTexts(child);
    return texts;
}

// A sentence's words, in lower case.
QSet<QString> wordsOf(const QString& sentence)
{
    QSet<QString> words;
    // A hyphen does not split a word: "Works on-device, offline." gives works, on-device and
    // offline. A word used twice counts once, as this is a set.
    for (const QString& word : sentence.toLower().split(QRegularExpression(u"[^\\w-]+"_qs), Qt::SkipEmptyParts))
        words.insert(word);
    return words;
}

// Pairs of sentences that say the same: four words or more, differing in one
// word at most ("... work on this computer" and "... still work on this computer").
QStringList repeatedSentences(const QStringList& texts)
{
    QStringList sentences;
    // The split looks back at the full stop, so the mark stays with its sentence: "Ready. Choose a
    // model." gives "Ready." and "Choose a model.". A point inside a number is no border, since no
    // space follows it.
    for (const QString& text : texts)
        sentences << text.split(QRegularExpression(u"(?<=[.!?])\\s+"_qs), Qt::SkipEmptyParts);
    QStringList repeats;
    for (qsizetype i = 0; i < sentences.size(); ++i) {
        // Starting at i + 1 compares each pair once and no sentence with itself.
        for (qsizetype j = i + 1; j < sentences.size(); ++j) {
            const QSet<QString> a = wordsOf(sentences[i]);
            const QSet<QString> b = wordsOf(sentences[j]);
            // Counts the words found in only one of the two. An added word counts as one, as in
            // "still work on this computer", but a swapped word counts as two: "runs on this
            // computer" and "works on this computer" are not a repeat. Word order plays no part.
            const qsizetype differing = (a - b).size() + (b - a).size();
            // The shorter sentence needs four different words, so short labels such as "Not
            // installed" may appear more than once.
            if (std::min(a.size(), b.size()) >= 4 && differing <= 1)
                repeats << sentences[i] + u" | "_qs + sentences[j];
        }
    }
    return repeats;
}

// The item's box in scene coordinates, which can be compared with the window's height because
// scrolling is already worked in.
QRectF sceneBox(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The page in a window shorter than its content: a heading above the first
// section, no sentence said twice, and scrolled to its end a margin between
// the last card and the window's bottom edge.
TEST(ModelsPanePage, HasAHeadingSaysEachSentenceOnceAndKeepsABottomMargin)
{
    for (const char* language : {"en", "ru", "es"}) {
        SCOPED_TRACE(language);
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(language));
        PaneFixture fixture;
        fixture.setup.scan(scanResult(linuxPlan(), largeComputer()));
        ModelsQualityPaneModel pane(fixture.context());
        {
            ViewHarness harness;
            SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
            const QSize size(860, 700);
            QQuickItem* item = harness.load(u"ModelsQualityPane"_qs, {{u"viewModel"_qs, QVariant::fromValue(&pane)}},
                                            {u"Quillmarsh.Settings"_qs, u"Quillmarsh.Ui"_qs});
            ASSERT_NE(item, nullptr);
            harness.window().resize(size);
            item->setSize(size);
            harness.settle();

            auto* first = findNamed<QQuickItem>(item, u"thisComputerSection"_qs);
            ASSERT_NE(first, nullptr);
            const QStringList texts = visibleTexts(item);
            // The heading is looked up through localized, so the same check works in each
            // interface language.
            const qsizetype heading = texts.indexOf(localized(u"Models & Quality"_qs));
            EXPECT_NE(heading, -1);
            // A missing section title would give -1 and fail here too, since the heading's index
            // is then not below it.
            EXPECT_LT(heading, texts.indexOf(localized(u"This computer"_qs)));
            EXPECT_THAT(repeatedSentences(visibleTexts(first)), ::testing::IsEmpty());

            // The page's contentItem is what scrolls, so its contentY is set directly instead of
            // sending wheel events.
            auto* flickable = item->property("contentItem").value<QQuickItem*>();
            ASSERT_NE(flickable, nullptr);
            // The end of the page is content height minus visible height: 1500 of content in a
            // view of 700 gives a contentY of 800. The lower bound of 0 keeps a page that fits at
            // its top.
            flickable->setProperty("contentY", std::max<qreal>(0, flickable->property("contentHeight").toReal()
                                                                      - flickable->height()));
            // The new scroll position has to be laid out before the last section is measured.
            harness.settle();
            auto* last = findNamed<QQuickItem>(item, u"technicalSection"_qs);
            ASSERT_NE(last, nullptr);
            // With a window 700 high, the last section must end at 680 or above.
            EXPECT_LE(sceneBox(last).bottom(), size.height() - 20);
            keepPicture(harness.grab(), u"models-pane-end-%1"_qs.arg(QString::fromLatin1(language)));
            EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
        }
        EXPECT_TRUE(QM_PUMP_UNTIL(fixture.setup.controller->phase() != AdaptiveSetupController::Phase::scanning));
    }
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
}

// "Turn on in Models & Quality" asks for the assistant's place: the pane, in a
// window too short to show it at first, scrolls the assistant's switch into
// view and gives it the keyboard focus, also when it is asked at once, before
// the pane was ever laid out (as the settings view asks on loading it).
TEST(ModelsPanePlaces, TheAssistantPlaceShowsTheSwitchWithTheFocus)
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    PaneFixture fixture;
    Gate scanGate;
    // The index depends on the order of viewCases. This state leaves the gate unused; it is passed
    // because apply takes one.
    viewCases[5].apply(fixture, scanGate); // "assistant-off"
    ModelsQualityPaneModel pane(fixture.context());
    // Both rounds share one pane model, but each loads a new view, so the second really is asked
    // before any layout.
    for (const bool laidOutFirst : {true, false}) {
        SCOPED_TRACE(laidOutFirst ? "laid out first" : "asked at once");
        ViewHarness harness;
        SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
        const QSize size(860, 520);
        harness.window().resize(size);
        QQuickItem* item = harness.load(u"ModelsQualityPane"_qs, {{u"viewModel"_qs, QVariant::fromValue(&pane)}},
                                        {u"Quillmarsh.Settings"_qs, u"Quillmarsh.Ui"_qs});
        ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
        item->setSize(size);
        if (laidOutFirst)
            harness.settle();
        QQuickItem* toggle = findNamed(item, u"assistantSwitch"_qs);
        ASSERT_NE(toggle, nullptr);
        // A lambda, because the box has to be measured again after the scroll. The whole switch
        // must lie between 0 and 520, not just a part of it.
        const auto onScreen = [&] {
            const QRectF box = toggle->mapRectToScene(QRectF(0, 0, toggle->width(), toggle->height()));
            return box.top() >= 0 && box.bottom() <= size.height();
        };
        // Without this check the test could pass on a window where the switch is visible from the
        // start and nothing had to scroll.
        if (laidOutFirst)
            ASSERT_FALSE(onScreen()) << "the switch starts below the fold";

        // An invalid QVariant reads as false, so a reveal call that does not reach the QML
        // function fails the check below.
        QVariant revealed;
        QMetaObject::invokeMethod(item, "reveal", Q_RETURN_ARG(QVariant, revealed), Q_ARG(QVariant, u"assistant"_qs));
        // Settling comes before the checks because in the second round this is the first layout
        // the view gets.
        harness.settle();
        EXPECT_TRUE(revealed.toBool());
        EXPECT_TRUE(onScreen());
        EXPECT_TRUE(toggle->hasActiveFocus());
        // A place the pane does not know must return false. The variable still holds true from the
        // first call, so a call that did not run would be noticed as well.
        QMetaObject::invokeMethod(item, "reveal", Q_RETURN_ARG(QVariant, revealed), Q_ARG(QVariant, u"elsewhere"_qs));
        EXPECT_FALSE(revealed.toBool());
        if (laidOutFirst)
            keepPicture(harness.grab(), u"models-pane-assistant-place"_qs);
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
    scanGate.open();
    // The fixture is still in use while a scan runs, so the test waits for its end before
    // returning.
    EXPECT_TRUE(QM_PUMP_UNTIL(fixture.setup.controller->phase() != AdaptiveSetupController::Phase::scanning));
}

} // namespace
} // namespace qm
