// SPDX-License-Identifier: GPL-3.0-or-later
// The inline translation card and the review sheet offscreen, in both themes
// and in English, Russian and Spanish, with no QML warning; and the review of
// a long book builds rows only where they are seen.
#include "translation/view/WorkspaceFixture.h"

#include "harness/ViewHarness.h"
#include "translation/jobs/TranslationWorkPools.h"
#include "translation/view/ReviewRowsModel.h"
#include "translation/view/TranslationBoxModel.h"
#include "translation/view/TranslationViewModule.h"

#include <QQuickItem>

#include <functional>

namespace qm::test {
namespace {

// Runs each test once per theme, the theme being the test parameter. Most of the work goes through
// eachLanguage, which makes a new harness for each language, lets the test load its view and then
// checks texts, picture and warnings. The job controller, the fakes and the workspace model come
// from WorkspaceTest and outlive each harness, so a view is gone before the model it shows.
class TranslationSideViewsTest : public WorkspaceTest, public ::testing::WithParamInterface<const char*> {
protected:
    TranslationSideViewsTest()
    {
        // The base class is already built here, so its temporary folder can stand in as the data
        // folder. The old value is kept because the environment belongs to the whole process.
        previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", folder.filePath(u"data"_qs).toUtf8());
    }
    ~TranslationSideViewsTest() override
    {
        // The model goes while the test's data folder is still set. The language is put back as
        // well, since the standard defaults are shared by all tests in the process.
        model.reset();
        qputenv("XDG_DATA_HOME", previousDataHome);
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
    }

    QString theme() const { return QString::fromLatin1(GetParam()); }

    // Loads `type` with `properties` in each language; `check` looks at it in English.
    void eachLanguage(const char* name, const std::function<QQuickItem*(ViewHarness&)>& load,
                      const std::function<void(ViewHarness&, QQuickItem*)>& check)
    {
        for (const char* language : {"en", "ru", "es"}) {
            SCOPED_TRACE(name);
            SCOPED_TRACE(language);
            // The language goes into the standard defaults before the harness exists, so the view
            // is loaded under it. The theme goes into the harness's own defaults instead.
            UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(language));
            ViewHarness harness;
            TranslationViewModule::prepareEngine(harness.engine(), &harness.appearance());
            harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
            QQuickItem* item = load(harness);
            // A failed assert leaves only this helper: the remaining languages are skipped, but
            // the calling test goes on. The QML warnings are printed because they usually tell why
            // the load failed.
            ASSERT_NE(item, nullptr) << harness.warnings().join(u"\n"_qs).toStdString();
            harness.settle();
            // The checks compare English texts, so the other languages are only drawn and watched
            // for warnings.
            if (QLatin1String(language) == QLatin1String("en"))
                check(harness, item);
            // The name joins view, theme and language, for example
            // translation-side-review-dark-ru, so no picture replaces another.
            keepPicture(harness.grab(), u"translation-side-%1-%2-%3"_qs.arg(QLatin1String(name), theme(),
                                                                            QLatin1String(language)));
            // Looked at last, so that warnings raised by the check or by the drawing count too.
            EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
        }
    }

    QByteArray previousDataHome;
};

// The items named `name` at or below `root` in the visual tree, which holds
// the popups too (their items sit in the window's overlay).
QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name)
{
    // Goes depth first along childItems(), the visual parents, whereas findChild follows QObject
    // ownership. A null root gives an empty list.
    QList<QQuickItem*> found;
    if (!root)
        return found;
    // A match does not end the descent, so an item of the same name inside another one is counted
    // as well.
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem* child : root->childItems())
        found += itemsNamed(child, name);
    return found;
}

// A client that answers at once with the target and the text, or fails.
TranslationClient answeringClient(bool fails)
{
    TranslationClient client;
    client.detectServer = [] { return std::optional(TranslationEngine::builtInServer(u"test-model"_qs)); };
    // `fails` is captured by value because the function is called after answeringClient has
    // returned. The answer carries its target, so "Hi" into de gives "[de] Hi".
    client.translate = [fails](const QString& text, const std::optional<QString>&, const QString& target,
                               const TranslationEngine::Server&, bool, TranslationEngine::Style,
                               std::stop_token) -> QString {
        // The message names a model file, while the card test expects the general "Translation
        // could not finish. Try again." on the card.
        if (fails)
            throw std::runtime_error("The model gemma4-e2b-4bit.gguf could not be loaded.");
        return u"["_qs + target + u"] "_qs + text;
    };
    return client;
}

TEST_P(TranslationSideViewsTest, TheCardShowsItsTranslationOrItsFailure)
{
    // Two outcomes in three languages make six loads for each theme.
    for (bool fails : {false, true}) {
        eachLanguage(
            fails ? "card-failed" : "card-translated",
            [&](ViewHarness& harness) -> QQuickItem* {
                TranslationBoxModel::Services services;
                services.client = answeringClient(fails);
                // Requests run on the job controller's pool, which the WorkspaceTest destructor
                // drains.
                services.client.workers = &jobs.pools().requests;
                services.speech = &speech;
                services.defaults = &defaults;
                // The window owns the card, so each harness takes its own card with it, and each
                // language starts a new translation.
                auto* card = new TranslationBoxModel(u"Good morning, everyone."_qs, u"en"_qs, u"de"_qs, services,
                                                     &harness.window());
                QQuickItem* item = harness.load(u"TranslationBox"_qs,
                                                {{u"viewModel"_qs, QVariant::fromValue(card)}, {u"width"_qs, 560}},
                                                {u"Quillmarsh.Translation"_qs, u"Quillmarsh.Ui"_qs});
                // The answer arrives from a worker, so the event loop has to run until the card
                // has taken it. This is an EXPECT because a fatal assert cannot be used in a
                // function that returns a value.
                EXPECT_TRUE(QM_PUMP_UNTIL(!card->isTranslating()));
                harness.window().resize(560, 220);
                return item;
            },
            [&](ViewHarness&, QQuickItem* item) {
                const QStringList texts = shownTexts(item);
                auto* actions = item->findChild<QQuickItem*>(u"translationActions"_qs);
                ASSERT_NE(actions, nullptr);
                // findChild also finds hidden items, so finding the actions proves nothing about
                // what is shown; their visibility has to be checked apart.
                EXPECT_EQ(actions->isVisible(), !fails);
                if (fails) {
                    EXPECT_THAT(texts, ::testing::Contains(u"Translation could not finish. Try again."_qs));
                    EXPECT_THAT(texts, ::testing::Contains(u"Retry"_qs));
                } else {
                    // The "[de]" prefix shows that the text went through the client with the
                    // card's target language.
                    EXPECT_THAT(texts, ::testing::Contains(u"[de] Good morning, everyone."_qs));
                    EXPECT_THAT(texts, ::testing::Contains(u"Read aloud"_qs));
                }
            });
    }
}

TEST_P(TranslationSideViewsTest, TheReviewOpensFromTheWorkspaceWithAlignedRows)
{
    // Three source paragraphs against two translated ones leave the last row without a partner and
    // give the "(3 vs 2)" looked for below. The translation lies under translate/de, the kind of
    // path from which the review takes its target.
    const QString source = file(u"docs/book.txt"_qs, "One.\n\nTwo.\n\nThree.");
    file(u"docs/translate/de/book.txt"_qs, "Eins.\n\nZwei.");
    SettingsKeys::translateWorkspaceModeRaw.write(defaults, u"files"_qs);
    jobs.setDraftFiles({QUrl::fromLocalFile(source)});
    eachLanguage(
        "review",
        [&](ViewHarness& harness) -> QQuickItem* {
            // A new model for each language, so that no review is left open from the last one. The
            // harness of the last language is already gone by now.
            model.reset();
            workspace();
            QQuickItem* item = harness.load(u"TranslateView"_qs,
                                            {{u"viewModel"_qs, QVariant::fromValue(model.get())},
                                             {u"width"_qs, 1100},
                                             {u"height"_qs, 820}},
                                            {u"Quillmarsh.Translation"_qs, u"Quillmarsh.Ui"_qs});
            harness.window().resize(1100, 820);
            harness.settle();
            // A failed load is tolerated here, because eachLanguage reports the null item itself.
            auto* button = item ? item->findChild<QQuickItem*>(u"reviewTranslationButton"_qs) : nullptr;
            EXPECT_TRUE(button && button->isVisible());
            model->showReview();
            // review() is tested first since it may still be null, and the end of loading is not
            // enough: the translated side must be there too.
            EXPECT_TRUE(QM_PUMP_UNTIL(model->review() && !model->review()->isLoading()
                                      && model->review()->hasTranslated()));
            return item;
        },
        [&](ViewHarness& harness, QQuickItem*) {
            const QStringList texts = shownTexts(harness.window().contentItem());
            for (const QString& text : {u"Review translation"_qs, u"book.txt"_qs, u"One."_qs, u"Eins."_qs,
                                        u"Three."_qs, u"Re-translate target language: de"_qs})
                EXPECT_THAT(texts, ::testing::Contains(text));
            // Only the counts are matched, so the wording around them can change.
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                    [](const QString& text) { return text.contains(u"(3 vs 2)"_qs); }));
        });
}

TEST_P(TranslationSideViewsTest, ALongBookBuildsRowsOnlyWhereTheyAreSeen)
{
    if (theme() != u"dark"_qs)
        GTEST_SKIP() << "one theme is enough to count rows";
    QByteArray text;
    // Every paragraph ends with a blank line, the last one too. That adds no empty paragraph, so
    // exactly 5000 are expected on both sides.
    for (int i = 0; i < 5000; ++i)
        text += "Paragraph " + QByteArray::number(i) + ".\n\n";
    const QString source = file(u"docs/long.txt"_qs, text);
    file(u"docs/translate/de/long.txt"_qs, text);
    jobs.setDraftFiles({QUrl::fromLocalFile(source)});
    SettingsKeys::translateWorkspaceModeRaw.write(defaults, u"files"_qs);
    ViewHarness harness;
    TranslationViewModule::prepareEngine(harness.engine(), &harness.appearance());
    workspace();
    QQuickItem* item = harness.load(u"TranslateView"_qs,
                                    {{u"viewModel"_qs, QVariant::fromValue(model.get())},
                                     {u"width"_qs, 1100},
                                     {u"height"_qs, 820}},
                                    {u"Quillmarsh.Translation"_qs, u"Quillmarsh.Ui"_qs});
    ASSERT_NE(item, nullptr);
    harness.window().resize(1100, 820);
    model->showReview();
    ASSERT_TRUE(QM_PUMP_UNTIL(model->review() && !model->review()->isLoading()
                              && model->review()->translatedParagraphs().size() == 5000));
    harness.settle();
    // The model holds all 5000 rows; the checks below show that the view builds only a few of
    // them.
    ASSERT_EQ(model->review()->rows()->rowCount(), 5000);
    // With exactly one list in the window, the rows counted next cannot come from two.
    ASSERT_EQ(itemsNamed(harness.window().contentItem(), u"reviewRows"_qs).size(), 1);
    QList<QQuickItem*> rows = itemsNamed(harness.window().contentItem(), u"reviewRow"_qs);
    rows.removeIf([](QQuickItem* row) { return !row->isVisible(); });
    // The lower bound keeps an empty list from passing as a lazy one.
    EXPECT_GT(rows.size(), 3);
    EXPECT_LT(rows.size(), 60) << "only the rows in and near view are built";
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Themes, TranslationSideViewsTest, ::testing::Values("dark", "light"));

} // namespace
} // namespace qm::test
