// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/WorkspaceFixture.h"

#include "harness/ViewHarness.h"
#include "models/ModelDownloadCenter.h"
#include "translation/view/TranslationModelPulls.h"
#include "translation/view/TranslationViewModule.h"

#include <QQuickItem>
#include <QTest>

#include <functional>

namespace qm::test {
namespace {

// The workspace in the states that draw differently.
class TranslationViewsTest : public WorkspaceTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Two models are admitted, so the sheet has something to offer; the fake refuses all others.
    TranslationViewsTest() { preparation.admitted = {BuiltinModel::gemma4E2B4Bit, BuiltinModel::gemma4E4B4Bit}; }

    QString theme() const { return QString::fromLatin1(GetParam()); }

    // Builds the model once, like workspace(), but with the model pulls in its environment. Both
    // fill the same `model`, so whichever is called first decides; run() calls this one right
    // after its reset.
    TranslateViewModel& sheetWorkspace()
    {
        if (!model) {
            TranslateWorkspaceEnvironment env = environment();
            env.modelPulls = &pulls;
            model = std::make_unique<TranslateViewModel>(env);
        }
        return *model;
    }

    // Each state starts from a fresh draft, job state and workspace settings.
    void startAfresh()
    {
        // Replaces the whole published state, so a server, a running flag or a summary set by an
        // earlier state does not leak into the next.
        jobs.apply([](TranslationJobController::Published& published) { published = {}; });
        jobs.setDraftFiles({});
        jobs.setDraftTargets({u"ru"_qs});
        jobs.setDraftSourceLanguage(u"auto"_qs);
        // The keys are removed rather than written, which brings back the defaults of the
        // settings.
        for (const QString& key : {SettingsKeys::translateWorkspaceModeRaw.name(), SettingsKeys::translateThinking.name(),
                                   SettingsKeys::translateStyleRaw.name(), SettingsKeys::bookContextChain.name()})
            defaults.remove(key);
    }

    // Draws one state in three languages, with everything rebuilt each time: old model away, clean
    // state, new model, `arrange`, then the view. `expected` is compared in English only, while
    // `check` runs in every language and so must not depend on texts.
    void run(const char* name, const std::function<void()>& arrange, const QStringList& expected,
             int width = 900, int height = 820, const std::function<void(QQuickItem*)>& check = {})
    {
        for (const char* language : {"en", "ru", "es"}) {
            SCOPED_TRACE(name);
            SCOPED_TRACE(language);
            UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(language));
            // The old model goes before the state is cleared, so it does not see the changes
            // startAfresh makes.
            model.reset();
            startAfresh();
            sheetWorkspace();
            // Runs before the view exists, so the view is loaded straight into the state to be
            // shown. A failed assert inside `arrange` leaves only that function, and the loading
            // goes on.
            arrange();
            // Made after the view model, so the view goes first.
            ViewHarness harness;
            TranslationViewModule::prepareEngine(harness.engine(), &harness.appearance());
            harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
            QQuickItem* item = harness.load(u"TranslateView"_qs,
                                            {{u"viewModel"_qs, QVariant::fromValue(model.get())},
                                             {u"width"_qs, width},
                                             {u"height"_qs, height}},
                                            {u"Quillmarsh.Translation"_qs, u"Quillmarsh.Ui"_qs});
            ASSERT_NE(item, nullptr) << harness.warnings().join(u"\n"_qs).toStdString();
            harness.settle();
            // Work queued for the main thread can still change the view, so the view is settled
            // again after the queue is drained.
            drainMainThread();
            harness.settle();
            if (QLatin1String(language) == QLatin1String("en")) {
                const QStringList texts = shownTexts(harness.window().contentItem());
                for (const QString& text : expected)
                    EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " not in " << texts.join(u" | "_qs).toStdString();
            }
            if (check)
                check(item);
            const QImage picture = harness.grab();
            EXPECT_FALSE(picture.isNull());
            // Spanish is drawn and checked for warnings like the others, but its picture is not
            // kept.
            if (QLatin1String(language) != QLatin1String("es"))
                keepPicture(picture, u"translate-%1-%2-%3"_qs.arg(QLatin1String(name), theme(), QLatin1String(language)));
            EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
        }
        // An assert that fails above skips this line; the WorkspaceTest constructor sets English
        // again for the next test.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
    }

    FakeModelPreparation preparation;
    ModelDownloadCenter downloads;
    // Declared after the preparation and the download center because it is built from them; the
    // jobs and defaults come from the base class.
    TranslationModelPulls pulls{preparation, jobs, defaults, &downloads};
};

TEST_P(TranslationViewsTest, TextModeLoadsInEveryState)
{
    run("text-empty", [] {}, {u"Quick text"_qs, u"Translation will appear here"_qs, u"Auto-detect · paste text"_qs});
    run("text-result",
        [this] {
            model->quick()->chooseQuickTarget(u"de"_qs);
            model->quick()->setQuickInput(u"Good morning, everyone."_qs);
            model->quick()->startQuickTranslation();
            ASSERT_TRUE(QM_PUMP_UNTIL(chunked.calls() >= 1));
            // The reply is queued, so the call gets it whether its worker is already waiting or
            // comes to it later.
            chunked.reply(u"Guten Morgen, alle zusammen."_qs);
            ASSERT_TRUE(QM_PUMP_UNTIL(!model->quick()->quickIsTranslating()));
        },
        {u"Guten Morgen, alle zusammen."_qs, u"Speak translation"_qs, u"Copy"_qs});
    run("text-narrow-error",
        [this] {
            model->quick()->chooseQuickTarget(u"de"_qs);
            model->quick()->setQuickInput(u"Hi"_qs);
            model->quick()->startQuickTranslation();
            ASSERT_TRUE(QM_PUMP_UNTIL(chunked.calls() >= 2));
            // A reply of nothing but spaces counts as a failed translation, hence the error text
            // expected below.
            chunked.reply(u"  "_qs);
            ASSERT_TRUE(QM_PUMP_UNTIL(!model->quick()->quickIsTranslating()));
        },
        {u"Translation could not finish. Check Models & Quality and try again."_qs}, 560);
    run("text-running",
        [this] {
            model->quick()->chooseQuickTarget(u"de"_qs);
            model->quick()->setQuickInput(u"Hi"_qs);
            model->quick()->startQuickTranslation();
            // No reply is queued, so the call keeps waiting and the view is drawn while the
            // translation runs.
            ASSERT_TRUE(QM_PUMP_UNTIL(chunked.calls() >= 3));
        },
        {u"Starting local model…"_qs, u"Stop"_qs});
    run("text-clear-confirmation", [this] { model->quick()->setQuickInput(u"Hi"_qs); model->quick()->setConfirmClearQuickText(true); },
        {u"Clear text and translation?"_qs});
}

TEST_P(TranslationViewsTest, FilesModeLoadsInEveryState)
{
    // startAfresh has cleared both the files and the server, which gives the two hints expected
    // here.
    run("files-empty", [this] { model->selectMode(u"files"_qs); },
        {u"Translate files"_qs, u"Drop files or a folder first"_qs, u"Translation model is not ready"_qs});
    run("files-ready",
        [this] {
            model->selectMode(u"files"_qs);
            // Real files are written, because the dock counts what can be translated from them.
            jobs.setDraftFiles({QUrl::fromLocalFile(file(u"docs/notes.txt"_qs)), QUrl::fromLocalFile(file(u"docs/book.epub"_qs))});
            jobs.setDraftTargets({u"de"_qs, u"en"_qs});
            chooseBackend(u"gemma4-e2b-4bit"_qs);
            model->setShowAdvancedOptions(true);
            model->setShowBookOptions(true);
            // The order matters: book context is switched on after the draft preset, and the
            // quality is then expected to read "Custom".
            model->options()->applyPreset(u"draft"_qs);
            model->options()->setBookContext(true);
            // The count has no value until it has been worked out, and the "Translate 2 files"
            // button text needs it.
            ASSERT_TRUE(QM_PUMP_UNTIL(model->dock()->translatableCount().has_value()));
        },
        {u"notes.txt"_qs, u"Deutsch"_qs, u"Custom"_qs, u"Quality"_qs, u"EXTRA REASONING"_qs,
         u"Translate 2 files → Deutsch, English"_qs});
    run("files-running",
        [this] {
            model->selectMode(u"files"_qs);
            // The running state is published by hand; no job is started, so nothing can end it
            // while the view is drawn.
            jobs.apply([](TranslationJobController::Published& published) {
                published.state.isRunning = true;
                published.state.note = u"Translating notes.txt"_qs;
                published.totalUnits = 0;
            });
        },
        {u"A translation is already running — stop it or wait for it to finish"_qs});
    run("files-result",
        [this] {
            model->selectMode(u"files"_qs);
            jobs.apply([](TranslationJobController::Published& published) {
                published.state.lastSummary = u"Translated 1 file."_qs;
            });
        },
        {u"Translated 1 file."_qs});
    // Each language in the picker is listed under its own name, so 日本語 is expected even in the
    // English interface.
    run("files-picker", [this] { model->selectMode(u"files"_qs); model->files()->setShowTargetPicker(true); },
        {u"Output languages"_qs, u"日本語"_qs});
}

// In a main window on a 1280 × 800 screen the section is about 640 high: the
// run bar leaves out the readiness items the form repeats, so the form keeps
// most of the height; a tall section shows them.
TEST_P(TranslationViewsTest, OnAShortWindowTheRunBarLeavesTheFormMostOfTheHeight)
{
    const auto files = [this] {
        model->selectMode(u"files"_qs);
        jobs.setDraftFiles({QUrl::fromLocalFile(file(u"docs/notes.txt"_qs))});
        jobs.setDraftTargets({u"de"_qs});
    };
    // The form must keep at least 0.6 of the height: 384 of 640 in the short view and 492 of 820
    // in the tall one.
    for (const auto& [height, readiness] : {std::pair{640, false}, std::pair{820, true}}) {
        run(height < 720 ? "files-short" : "files-tall", files, {u"Translate files"_qs}, 900, height,
            [height, readiness](QQuickItem* view) {
                // The row is looked up even where it should be hidden, so it has to exist in both
                // heights and only its visibility differs.
                auto* row = view->findChild<QQuickItem*>(u"readinessRow"_qs);
                auto* scroll = view->findChild<QQuickItem*>(u"translateScroll"_qs);
                ASSERT_TRUE(row && scroll);
                EXPECT_EQ(row->isVisible(), readiness) << height;
                EXPECT_GE(scroll->height(), 0.6 * height) << height;
            });
    }
}

TEST_P(TranslationViewsTest, TheModelSheetLoadsInEveryState)
{
    run("sheet-idle", [this] { model->setShowModelDownload(true); },
        {u"Add a translation model"_qs, u"Efficient local AI"_qs, u"Download and use"_qs});
    run("sheet-pulling",
        [this] {
            // `pulls` lives through the whole test and startAfresh does not touch it, so the pull
            // begun for the previous language is ended first.
            pulls.cancel();
            model->setShowModelDownload(true);
            // The fake preparation ends only when a test calls finish(), so the sheet stays at
            // "Preparing download…".
            pulls.pull(BuiltinModel::gemma4E2B4Bit);
        },
        {u"Cancel download"_qs, u"Preparing download…"_qs});
}

INSTANTIATE_TEST_SUITE_P(Themes, TranslationViewsTest, ::testing::Values("dark", "light"));

} // namespace
} // namespace qm::test
