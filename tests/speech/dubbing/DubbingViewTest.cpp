// SPDX-License-Identifier: GPL-3.0-or-later
#include "DubbingServiceFixture.h"

#include "core/FailureCause.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "speech/view/DubbingSheetModel.h"
#include "speech/view/DubbingViewModel.h"
#include "speech/view/SpeechViewModule.h"
#include "support/FailureCauseCases.h"
#include "support/fakes/FakeFileManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QtMath>

#include <atomic>
#include <string_view>

namespace qm::test {
namespace {

// Drives the dubbing sheet from its view model up to the real popup, with helper shell scripts
// standing for the stages. The usual path is requestPreparation, which raises the consent
// question, handleConsent(true), which starts the prepare, then the review, startRender and done.
// Stages end asynchronously, so the tests wait with runToEnd or pumpUntil before they look at the
// result. The interface language and the shared service are process-wide state: they are set
// before a model or sheet is built and put back afterwards. These imports are handed to the
// harness when it loads the view on its own.
const QStringList moduleImports{QStringLiteral("Quillmarsh.Speech"), QStringLiteral("Quillmarsh.Ui")};

// Common ground for the view model and view tests: a fake file manager that records calls, the
// dependencies that tie a model to a service, and shortcuts to the review.
class DubbingSheet : public DubbingServiceFixture {
protected:
    // A test that switches the interface language leaves the next one in English.
    void TearDown() override
    {
        UserDefaults::standard().remove(SettingsKeys::uiLanguageRaw.name());
        DubbingServiceFixture::TearDown();
    }
    // The model gets plain pointers, so the service and the fake must outlive it. The extension
    // check compares case-sensitively against "mp4", and the file chooser is left unset; the pick
    // button test supplies its own.
    DubbingViewModel::Dependencies dependencies(DubbingService& svc)
    {
        return {&svc, &files, [](const QString& extension) { return extension == QLatin1String("mp4"); }};
    }
    // A service that reaches the review with two speakers and renders at once.
    DubbingService& reviewed()
    {
        // The helper is called with the project folder first, then --stage and the stage name, so
        // $1 is the folder and $3 the stage. On render it creates the out folder. On prepare the
        // condition is false, which still gives exit status 0, so the stage succeeds at once.
        DubbingService& svc = service(helper("if [ \"$3\" = render ]; then mkdir -p \"$1/out\"; fi\n"));
        return svc;
    }
    // Takes a model that has not been given consent yet; with consent already given no question
    // appears and the assertion fails. A failed assertion leaves this helper but not the test that
    // called it.
    void prepareThroughConsent(DubbingViewModel& model)
    {
        model.requestPreparation();
        ASSERT_TRUE(model.showConsent());
        // Agreeing is what starts the prepare, so this call, not the request, is the one wrapped
        // in runToEnd.
        runToEnd([&] { model.handleConsent(true); });
    }

    FakeFileManager files;
};

TEST_F(DubbingSheet, ConsentIsAskedOncePerOpening)
{
    DubbingService& svc = reviewed();
    DubbingViewModel model(dependencies(svc), media);
    EXPECT_TRUE(model.canPrepare());
    model.requestPreparation();
    EXPECT_TRUE(model.showConsent());
    model.handleConsent(false);
    EXPECT_FALSE(model.showConsent());
    EXPECT_EQ(model.phase(), QStringLiteral("idle"));
    // The refusal above must not count as an answer for good: this helper asserts that the
    // question comes up a second time.
    prepareThroughConsent(model);
    EXPECT_EQ(model.phase(), QStringLiteral("review"));
    // Resetting drops the file but keeps the consent, so the next request starts the prepare
    // directly. That is why the request itself is inside runToEnd here.
    model.resetScreen();
    EXPECT_FALSE(model.hasFile());
    model.chooseFile(QUrl::fromLocalFile(media));
    runToEnd([&] { model.requestPreparation(); });
    EXPECT_FALSE(model.showConsent()) << "agreed once in this opening";
    EXPECT_EQ(model.phase(), QStringLiteral("review"));

    // A second model over the same service shows which state lives where: consent belongs to the
    // model and starts again at false, while the phase is read from the service and is still
    // review.
    DubbingViewModel reopened(dependencies(svc));
    EXPECT_FALSE(reopened.consentGiven());
    EXPECT_EQ(reopened.phase(), QStringLiteral("review")) << "closing the sheet leaves the service as it was";
}

TEST_F(DubbingSheet, LanguagesSortByTheirShownNamesAndTheStepperIsBounded)
{
    DubbingService& svc = reviewed();
    // Builds a new model on each call, so the list is sorted for the interface language set at
    // that moment.
    const auto codes = [&] {
        DubbingViewModel model(dependencies(svc));
        QStringList list;
        for (const QVariant& entry : model.languages())
            list.append(entry.toMap().value(QStringLiteral("code")).toString());
        return list;
    };
    // The order follows the names as shown, not the codes. In English, French comes before German,
    // so fr precedes de; in Spanish, alemán sorts first, so de leads the last list.
    EXPECT_EQ(codes(), (QStringList{u"en"_qs, u"fr"_qs, u"de"_qs, u"ru"_qs, u"es"_qs}));
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    EXPECT_EQ(codes(), (QStringList{u"en"_qs, u"es"_qs, u"de"_qs, u"ru"_qs, u"fr"_qs}));
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("es"));
    EXPECT_EQ(codes(), (QStringList{u"de"_qs, u"es"_qs, u"fr"_qs, u"en"_qs, u"ru"_qs}));

    DubbingViewModel model(dependencies(svc));
    // Values outside the range are clamped rather than ignored: 0 becomes 1 and 9 becomes 6.
    model.setSpeakers(0);
    EXPECT_EQ(model.speakers(), 1);
    model.setSpeakers(9);
    EXPECT_EQ(model.speakers(), 6);
    EXPECT_FALSE(model.canPrepare()) << "no file";
    model.requestPreparation();
    EXPECT_FALSE(model.showConsent());
}

// The dropped file's content is read on a worker, never the window's thread.
TEST_F(DubbingSheet, ADropTakesTheFirstMediaFileOnly)
{
    DubbingService& svc = reviewed();
    DubbingViewModel::Dependencies deps = dependencies(svc);
    // Counts the extension checks made on the main thread; the comparison adds 1 or 0. It is
    // atomic because the callback may run on a worker, and it is declared before the model because
    // the callback holds a reference to it.
    std::atomic<int> onTheMainThread = 0;
    deps.isKnownMediaExtension = [&onTheMainThread](const QString& extension) {
        onTheMainThread += QThread::currentThread() == QCoreApplication::instance()->thread();
        return extension == QLatin1String("mp4");
    };
    DubbingViewModel model(std::move(deps));
    QSignalSpy changes(&model, &DubbingViewModel::changed);
    const QString text = engine.path() + QStringLiteral("/notes.txt");
    // Opening for writing creates an empty file, and the temporary closes it at the end of the
    // statement.
    QFile(text).open(QIODevice::WriteOnly);
    const QString unknown = engine.path() + QStringLiteral("/CLIP.MP4");
    QFile(unknown).open(QIODevice::WriteOnly);
    // The first item of this drop is a text file, so the whole drop yields nothing even though a
    // media file follows it. The second drop starts with the clip and takes it.
    model.acceptDrop({QUrl::fromLocalFile(text), QUrl::fromLocalFile(media)});
    model.acceptDrop({QUrl::fromLocalFile(unknown), QUrl::fromLocalFile(text)});
    ASSERT_TRUE(pumpUntil([&] { return model.file() == std::optional<QString>(unknown); }));
    EXPECT_EQ(changes.count(), 1) << "only the first is looked at: the text file is never taken";
    model.acceptDrop({});
    // Lets whatever an empty drop might have queued arrive before the file is checked, since a
    // drop is handled asynchronously.
    drainMainThread();
    EXPECT_EQ(model.file(), std::optional<QString>(unknown));
    EXPECT_EQ(onTheMainThread, 0);
}

TEST_F(DubbingSheet, RegeneratingTickedRowsMarksThemAndClearsTheTicks)
{
    DubbingService& svc = reviewed();
    DubbingViewModel model(dependencies(svc), media);
    prepareThroughConsent(model);
    EXPECT_EQ(model.summaryText(), QStringLiteral("2 lines \u00b7 2 speakers"));
    EXPECT_FALSE(model.hasSelection());
    model.setCueSelected(0, true);
    model.setCueSelected(1, true);
    // Moves the ticks into the marked set: the selection becomes empty and rows 0 and 1 are
    // marked. No render starts here; the marks wait for startRender.
    model.regenerateSelected();
    EXPECT_FALSE(model.hasSelection());
    EXPECT_EQ(model.regenMarked(), (QSet<int>{0, 1}));
    EXPECT_EQ(model.markedText(), QStringLiteral("\u00b7 2 marked \u2014 press Render"));
    const QModelIndex first = model.cues()->index(0);
    EXPECT_TRUE(model.cues()->data(first, DubbingCueListModel::MarkedRole).toBool());
    EXPECT_EQ(model.cues()->data(first, DubbingCueListModel::AccessibleNameRole).toString(),
              QStringLiteral("Cue 1 at 0:00"));
    // Fractions of a second are cut, not rounded, so 125.99 gives 125 seconds and 2:05. There is
    // no hours field, so 3600 seconds reads 60:00.
    EXPECT_EQ(DubbingCueListModel::timeLabel(125.99), QStringLiteral("2:05"));
    EXPECT_EQ(DubbingCueListModel::timeLabel(3600), QStringLiteral("60:00"));

    runToEnd([&] { model.startRender(); });
    EXPECT_EQ(model.phase(), QStringLiteral("done"));
    model.revealResult();
    // Compares the whole call list, so revealing must be the sole file manager call of the test.
    // The project folder name comes from the media name, with the space in "My Talk" turned into
    // an underscore.
    EXPECT_EQ(files.calls(), (QStringList{QStringLiteral("reveal ") + engine.path() + QStringLiteral("/projects/My_Talk/out")}));
}

TEST_F(DubbingSheet, CloseIsRefusedWhileAStageRuns)
{
    // The script loops without end, so the stage is still running when close is tried and ends
    // only through the cancellation.
    DubbingService& svc = service(helper("while :; do sleep 0.1; done\n"));
    DubbingViewModel model(dependencies(svc), media);
    QSignalSpy closed(&model, &DubbingViewModel::closeRequested);
    model.requestPreparation();
    model.handleConsent(true);
    EXPECT_TRUE(model.isBusy());
    model.close();
    EXPECT_EQ(closed.count(), 0);
    bool finished = false;
    // Connected before the cancellation, so the signal cannot be missed.
    QObject::connect(&svc, &DubbingService::operationFinished, [&finished] { finished = true; });
    model.cancelWork();
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    // After the finished signal the worker is joined and the calls it queued are delivered, so
    // that the model has settled to idle before close is tried again.
    svc.waitForWorker();
    drainMainThread();
    model.close();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(DubbingSheet, EachOpeningIsAFreshScreenOverTheSharedService)
{
    DubbingService& svc = reviewed();
    // The sheet model takes no service in its constructor; it works on the shared one, which
    // therefore has to be set before open.
    DubbingService::setShared(&svc);
    DubbingSheetModel sheet;
    QSignalSpy changed(&sheet, &DubbingSheetModel::viewModelChanged);
    sheet.open(media);
    ASSERT_NE(sheet.viewModel(), nullptr);
    EXPECT_EQ(sheet.viewModel()->file(), std::optional<QString>(media));
    sheet.viewModel()->handleConsent(false);
    sheet.viewModel()->close();
    EXPECT_EQ(sheet.viewModel(), nullptr) << "Close ends the opening";
    sheet.open();
    ASSERT_NE(sheet.viewModel(), nullptr);
    EXPECT_FALSE(sheet.viewModel()->hasFile());
    // One change for the first opening, one for the close that clears the view model and one for
    // the second opening.
    EXPECT_EQ(changed.count(), 3);
    // The shared pointer is cleared so that it does not outlast this test's service.
    DubbingService::setShared(nullptr);
}

// Opened from a library item, the dubbing starts from the language the item
// was transcribed in: the default source (Russian) would send an English
// transcript's recording to the helper as Russian speech. The target is the
// reader's language, else English or Spanish, and never the source.
TEST_F(DubbingSheet, AnItemsLanguageIsTheSourceAndTheTargetDiffersFromIt)
{
    // One row: the interface language, the language stored with the item, and the source and
    // target expected from them.
    struct Case {
        const char* reader;
        const char* itemLanguage;
        const char* source;
        const char* target;
    };
    // For "en" with "en-US" the region is dropped, so the source is en; the reader's en would
    // equal it and English is taken too, so the target is es. "ES" shows that case is ignored.
    // "ja" is not offered and an empty language says nothing, so both fall back to ru as the
    // source.
    const Case cases[] = {
        {"en", "en", "en", "es"}, {"en", "en-US", "en", "es"}, {"en", "ES", "es", "en"}, {"en", "ru", "ru", "en"},
        {"en", "ja", "ru", "en"}, {"en", "", "ru", "en"},      {"es", "en", "en", "es"}, {"es", "", "ru", "es"},
        {"es", "es", "es", "en"}, {"ru", "ru", "ru", "en"},    {"ru", "en", "en", "ru"}, {"ru", "", "ru", "en"},
    };
    DubbingService& svc = reviewed();
    DubbingService::setShared(&svc);
    DubbingSheetModel sheet;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reader) + " / " + c.itemLanguage);
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(c.reader));
        // Opened again without a close in between, so each opening has to replace the languages of
        // the one before.
        sheet.open(media, QString::fromLatin1(c.itemLanguage));
        ASSERT_NE(sheet.viewModel(), nullptr);
        EXPECT_EQ(sheet.viewModel()->sourceLang(), QLatin1String(c.source));
        EXPECT_EQ(sheet.viewModel()->targetLang(), QLatin1String(c.target));
    }
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
    DubbingService::setShared(nullptr);
}

// The line under the languages claims a ready translator only when the local
// model is installed or nothing needs translating.
TEST_F(DubbingSheet, TheTranslationLineSaysWhetherTheLocalTranslatorIsReady)
{
    const QString ready = u"Translation uses the best ready local quality for this computer."_qs;
    const QString missing = u"The local translator is not ready. Install the recommended local package first."_qs;
    const struct {
        bool installed;
        const char* target;
        QString line;
    } cases[] = {
        {true, "en", ready},
        {false, "en", missing},
        {false, "ru", ready}, // Russian into Russian copies the lines: no model is involved
    };
    DubbingService& svc = reviewed();
    for (const auto& c : cases) {
        // The service is shared by all rows, so the translator's state is changed on the fake and
        // a new model is built for each row.
        translation->installed = c.installed;
        DubbingViewModel model(dependencies(svc), media);
        model.setTargetLang(QString::fromLatin1(c.target));
        EXPECT_EQ(model.sourceLang(), u"ru"_qs);
        EXPECT_EQ(model.translationNote(), c.line) << c.installed << " " << c.target;
    }
}

// Adds the loaded view to the sheet fixture. The parameter is the theme name, which also ends the
// picture names so that the two themes do not overwrite each other.
class DubbingSheetView : public DubbingSheet, public ::testing::WithParamInterface<const char*> {
protected:
    // Returns null when the view does not load, so that the caller can fail with the harness's
    // warnings in the message.
    QQuickItem* load(ViewHarness& harness, DubbingViewModel& model)
    {
        // The engine is prepared and the theme written before the load, so the view is built with
        // both in place from the start.
        SpeechViewModule::prepareEngine(harness.engine());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), QString::fromLatin1(GetParam()));
        QQuickItem* item = harness.load(QStringLiteral("DubbingView"),
                                        {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}}, moduleImports);
        if (item == nullptr)
            return nullptr;
        harness.settle();
        // The view has no popup around it here, so it is given a size by hand: taller for the
        // review, which holds the cue list. The window takes whole pixels, hence the rounding up.
        item->setSize(QSizeF(700, model.phase() == QLatin1String("review") ? 680 : 430));
        harness.window().resize(700, qCeil(item->height()));
        harness.settle();
        return item;
    }
};

TEST_P(DubbingSheetView, LoadsInEveryLanguageAndPhaseWithoutWarnings)
{
    for (const char* language : {"en", "ru", "es"}) {
        SCOPED_TRACE(language);
        // Set before the model and the view are built, so that both start in this language.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(language));
        DubbingService& svc = reviewed();
        DubbingViewModel model(dependencies(svc), media);
        // Declared after the model, so it is destroyed first and the view goes away while the
        // model it is bound to still exists. The other view tests keep the same order.
        ViewHarness harness;
        QQuickItem* item = load(harness, model);
        ASSERT_NE(item, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        keepPicture(harness.grab(), QStringLiteral("dubbing-idle-%1-%2").arg(QLatin1String(language), QLatin1String(GetParam())));
        model.requestPreparation();
        harness.settle();
        ASSERT_TRUE(model.showConsent());
        keepPicture(harness.grab(), QStringLiteral("dubbing-consent-%1-%2").arg(QLatin1String(language), QLatin1String(GetParam())));
        runToEnd([&] { model.handleConsent(true); });
        harness.settle();
        // The view was sized for the idle phase when it was loaded, so it has to be enlarged now
        // that the review is shown.
        item->setSize(QSizeF(700, 680));
        harness.window().resize(700, 680);
        harness.settle();
        ASSERT_NE(item->findChild<QQuickItem*>(QStringLiteral("cueList")), nullptr);
        keepPicture(harness.grab(), QStringLiteral("dubbing-review-%1-%2").arg(QLatin1String(language), QLatin1String(GetParam())));
        runToEnd([&] { model.startRender(); });
        harness.settle();
        ASSERT_NE(item->findChild<QQuickItem*>(QStringLiteral("doneText")), nullptr);
        keepPicture(harness.grab(), QStringLiteral("dubbing-done-%1-%2").arg(QLatin1String(language), QLatin1String(GetParam())));
        // Read once at the end of the pass, so a warning from idle, consent, review or done fails
        // the language it arose in.
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// Without the local translator the setup column's last line says so, in
// each language, and the sheet still loads without a warning.
TEST_P(DubbingSheetView, TheSetupLineSaysWhenTheLocalTranslatorIsMissing)
{
    for (const char* language : {"en", "ru", "es"}) {
        SCOPED_TRACE(language);
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(language));
        DubbingService& svc = reviewed();
        // Changed before the model is built, so the line is already right when the view first
        // shows it.
        translation->installed = false;
        DubbingViewModel model(dependencies(svc), media);
        ViewHarness harness;
        QQuickItem* item = load(harness, model);
        ASSERT_NE(item, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        auto* line = item->findChild<QQuickItem*>(QStringLiteral("translationNote"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->property("text").toString(),
                  localized(u"The local translator is not ready. Install the recommended local package first."_qs));
        keepPicture(harness.grab(),
                    QStringLiteral("dubbing-idle-no-translator-%1-%2").arg(QLatin1String(language), QLatin1String(GetParam())));
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
}

TEST_P(DubbingSheetView, EscapeClosesOnlyWhenIdle)
{
    // An endless stage again, so that the first Escape meets a busy model and the second an idle
    // one.
    DubbingService& svc = service(helper("while :; do sleep 0.1; done\n"));
    DubbingViewModel model(dependencies(svc), media);
    QSignalSpy closed(&model, &DubbingViewModel::closeRequested);
    ViewHarness harness;
    QQuickItem* item = load(harness, model);
    ASSERT_NE(item, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    model.requestPreparation();
    model.handleConsent(true);
    harness.settle();
    keepPicture(harness.grab(), QStringLiteral("dubbing-preparing-") + QLatin1String(GetParam()));
    // A key goes to the item with active focus, so the view must have it; otherwise the count of 0
    // below would prove nothing.
    item->forceActiveFocus();
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 0);
    bool finished = false;
    QObject::connect(&svc, &DubbingService::operationFinished, [&finished] { finished = true; });
    model.cancelWork();
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    svc.waitForWorker();
    drainMainThread();
    // Focus is requested again because the change of phase in between may have moved it.
    item->forceActiveFocus();
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
}

// A failed prepare shows its cause over the setup; the sheet, at the size it
// asks for as the popup gives it, grows with the notice so that Prepare stays
// inside it rather than under its edge.
TEST_P(DubbingSheetView, AFailureNoticeKeepsPrepareInsideTheSheet)
{
    for (const char* language : interfaceLanguages) {
        SCOPED_TRACE(language);
        const InterfaceLanguageScope scope(language);
        // A fresh fake for each language, put in place before the service is built from the
        // fixture's parts.
        transcription = std::make_shared<FakeDubbingTranscription>();
        transcription->result.succeeded = false;
        transcription->result.progressNote = localized(QStringLiteral("No speech detected — nothing to save."));
        transcription->result.progressNoteCause = FailureCause::noSpeechInFile;
        DubbingService& svc = service(helper("exit 0\n"));
        DubbingViewModel model(dependencies(svc), media);
        // Ends in idle rather than review: the transcription fails, and the service returns to the
        // setup with an error.
        prepareThroughConsent(model);
        ASSERT_EQ(model.phase(), QLatin1String("idle"));
        EXPECT_EQ(model.errorText(), localized(failureCauseKey(FailureCause::noSpeechInFile)));

        // Built after the failure, so the notice takes part in the very first layout. The
        // fixture's load is not used because it would force a height of 430, while this test needs
        // the size the view asks for itself.
        ViewHarness harness;
        SpeechViewModule::prepareEngine(harness.engine());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), QString::fromLatin1(GetParam()));
        QQuickItem* item = harness.load(QStringLiteral("DubbingView"),
                                        {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}}, moduleImports);
        ASSERT_NE(item, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        harness.settle();
        item->setSize(QSizeF(item->implicitWidth(), item->implicitHeight()));
        harness.window().resize(qCeil(item->width()), qCeil(item->height()));
        harness.settle();
        auto* notice = findNamed<QQuickItem>(item, QStringLiteral("errorNotice"));
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        auto* prepare = findNamed<QQuickItem>(item, QStringLiteral("prepareButton"));
        ASSERT_NE(prepare, nullptr);
        ASSERT_TRUE(prepare->isVisible());
        // The button sits inside nested items, so its rectangle is mapped into the sheet's
        // coordinates before it is compared with the sheet's height.
        const QRectF placed = prepare->mapRectToItem(item, QRectF(0, 0, prepare->width(), prepare->height()));
        EXPECT_GE(placed.top(), 0);
        // At least 8 pixels must remain under the button: on a sheet 430 high its bottom may lie
        // at 422 at most.
        EXPECT_LE(placed.bottom() + 8, item->height()) << "Prepare ends at " << placed.bottom() << " of "
                                                       << item->height();
        keepPicture(harness.grab(),
                    QStringLiteral("dubbing-failed-%1-%2").arg(QLatin1String(language), QLatin1String(GetParam())));
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// The pick button opens the application's file dialog, not one the view draws
// itself, and the dialog's pick becomes the sheet's file.
TEST_P(DubbingSheetView, ThePickButtonOpensTheApplicationsFileDialog)
{
    DubbingService& svc = reviewed();
    DubbingViewModel::Dependencies deps = dependencies(svc);
    int opened = 0;
    std::function<void(const QUrl&)> pick;
    // Stands in for the application's dialog: it counts the request and keeps the callback, so the
    // test decides when a file is picked. The count and the callback are declared before the model
    // because they are captured by reference.
    deps.chooseMediaFile = [&](std::function<void(const QUrl&)> chosen) {
        ++opened;
        pick = std::move(chosen);
    };
    DubbingViewModel model(std::move(deps));
    ViewHarness harness;
    QQuickItem* item = load(harness, model);
    ASSERT_NE(item, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    auto* button = findNamed<QQuickItem>(item, QStringLiteral("pickButton"));
    ASSERT_NE(button, nullptr);
    // The click is sent to the window, so the button's centre is converted from its own
    // coordinates to the scene's.
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre);
    harness.settle();
    ASSERT_EQ(opened, 1);
    // Opening the dialog alone must not change the file; only the callback below sets it.
    EXPECT_FALSE(model.hasFile());
    pick(QUrl::fromLocalFile(media));
    EXPECT_EQ(model.file(), std::optional<QString>(media));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Runs every TEST_P of the fixture twice, once per theme.
INSTANTIATE_TEST_SUITE_P(Themes, DubbingSheetView, ::testing::Values("dark", "light"));

// The sheet as the library and the transcribe pane present it: the real popup
// over the shared service, opened through its presenter.
class PresentedDubbingSheet : public DubbingSheet {
protected:
    // Done in the destructor so that the shared pointer is also cleared when an assertion ends a
    // test early.
    ~PresentedDubbingSheet() override { DubbingService::setShared(nullptr); }

    // Loads the sheet over `svc`; false when it does not load.
    bool load(DubbingService& svc)
    {
        // Must come before the QML is loaded and opened, because the sheet works on the shared
        // service.
        DubbingService::setShared(&svc);
        SpeechViewModule::prepareEngine(harness.engine());
        QQuickItem* root = harness.loadSource("import QtQuick\nimport Quillmarsh.Speech\n"
                                              "Item { width: 900; height: 760\n"
                                              "  DubbingSheet { objectName: \"sheet\" } }\n");
        if (root == nullptr)
            return false;
        harness.window().resize(900, 760);
        sheet = findNamed<QObject>(root, QStringLiteral("sheet"));
        return sheet != nullptr;
    }
    // Calls the sheet's own QML function, whose untyped parameters arrive as QVariant; the second,
    // the item's language, is left empty. It waits for "opened", which a popup reports once its
    // enter transition is over, so a key sent afterwards meets a fully open sheet.
    bool present(const QString& path)
    {
        QMetaObject::invokeMethod(sheet, "present", Q_ARG(QVariant, path), Q_ARG(QVariant, QString()));
        return QM_PUMP_UNTIL(sheet->property("opened").toBool());
    }
    // The screen the sheet shows; none while it is hidden.
    DubbingViewModel* shown()
    {
        // The search starts at the window because a popup's content is placed in the window's
        // overlay, not under the item that declares it. Each opening may have another view model,
        // so the tests ask again rather than keep the pointer.
        auto* view = findNamed<QQuickItem>(&harness.window(), QStringLiteral("dubbingView"));
        return view != nullptr && view->isVisible() ? view->property("viewModel").value<DubbingViewModel*>() : nullptr;
    }
    void press(Qt::Key key)
    {
        QTest::keyClick(&harness.window(), key);
        harness.settle();
    }

    ViewHarness harness;
    QObject* sheet = nullptr;
};

// Escape dismisses it through the sheet's own Close, so the presenter hears of
// it and the next opening shows again with the new item; while a stage runs
// Escape does nothing.
TEST_F(PresentedDubbingSheet, EscapeDismissesItAndItOpensAgainWithTheNextItem)
{
    DubbingService& svc = service(helper("while :; do sleep 0.1; done\n"));
    const QString second = engine.path() + QStringLiteral("/Second.mp4");
    // The second item needs a file of its own with another name, so that a sheet still showing the
    // first one is noticed.
    QFile(media).copy(second);
    ASSERT_TRUE(load(svc)) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    // The signal is declared in QML and has no C++ member to point to, so the spy is given its
    // name as text.
    QSignalSpy dismissed(sheet, SIGNAL(dismissed()));

    ASSERT_TRUE(present(media));
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->fileName(), QStringLiteral("My Talk.mp4"));
    press(Qt::Key_Escape);
    EXPECT_TRUE(QM_PUMP_UNTIL(!sheet->property("visible").toBool())) << "Escape left the sheet open";
    EXPECT_EQ(dismissed.count(), 1) << "the presenter was not told";

    ASSERT_TRUE(present(second)) << "the sheet never opened again";
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->fileName(), QStringLiteral("Second.mp4"));

    shown()->requestPreparation();
    shown()->handleConsent(true);
    harness.settle();
    ASSERT_TRUE(shown()->isBusy());
    // The count must stay at 1 and the sheet visible: a busy sheet neither hides nor tells its
    // presenter.
    press(Qt::Key_Escape);
    EXPECT_TRUE(sheet->property("visible").toBool()) << "Escape closed the sheet while a stage ran";
    EXPECT_EQ(dismissed.count(), 1);
    ASSERT_NE(shown(), nullptr);

    bool finished = false;
    QObject::connect(&svc, &DubbingService::operationFinished, [&finished] { finished = true; });
    shown()->cancelWork();
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    svc.waitForWorker();
    drainMainThread();
    press(Qt::Key_Escape);
    EXPECT_TRUE(QM_PUMP_UNTIL(!sheet->property("visible").toBool()));
    EXPECT_EQ(dismissed.count(), 2);
    // An empty path opens the sheet without a file, and the file of the previous opening must not
    // show through.
    ASSERT_TRUE(present({}));
    ASSERT_NE(shown(), nullptr);
    EXPECT_FALSE(shown()->hasFile());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// A speaker's new name is taken on Return in the review, although the sheet's
// popup answers Return with its default action.
TEST_F(PresentedDubbingSheet, ASpeakerIsRenamedOnReturnInTheReview)
{
    DubbingService& svc = reviewed();
    ASSERT_TRUE(load(svc)) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(present(media));
    ASSERT_NE(shown(), nullptr);
    prepareThroughConsent(*shown());
    ASSERT_EQ(shown()->phase(), QStringLiteral("review"));
    harness.settle();
    auto* field = findNamed<QQuickItem>(&harness.window(), QStringLiteral("speakerField"));
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    // Selects the old name so that the typed letters replace it instead of being added to it.
    QMetaObject::invokeMethod(field, "selectAll");
    for (const char letter : std::string_view("Narrator"))
        QTest::keyClick(&harness.window(), letter);
    press(Qt::Key_Return);
    // Just the first speaker's field was edited, so the second label has to keep its default name.
    EXPECT_EQ(shown()->speakerLabels(), (QStringList{QStringLiteral("Narrator"), QStringLiteral("Speaker 1")}));
    EXPECT_TRUE(sheet->property("visible").toBool());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// The consent sheet decides through its signal and closes nothing itself:
// Return agrees only once the switch is on, Escape cancels.
TEST(VoiceCloneConsentSheetTest, ReturnAgreesOnlyOnceTheSwitchIsOnAndEscapeCancels)
{
    test::ViewHarness harness;
    SpeechViewModule::prepareEngine(harness.engine());
    // Presented as the dubbing view presents it: in the kit's popup, whose
    // keys press the default and the cancel button.
    QQuickItem* root = harness.loadSource("import QtQuick\nimport Quillmarsh.Ui\nimport Quillmarsh.Speech\n"
                                          "Item { width: 600; height: 400\n"
                                          "  QuillmarshPopup { objectName: \"popup\"; visible: true\n"
                                          "    contentItem: VoiceCloneConsentSheet { objectName: \"consent\" } } }\n");
    ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    harness.settle();
    QObject* popup = test::findNamed<QObject>(root, QStringLiteral("popup"));
    ASSERT_NE(popup, nullptr);
    auto* item = test::findNamed<QQuickItem>(popup, QStringLiteral("consent"));
    ASSERT_NE(item, nullptr);
    QSignalSpy decided(item, SIGNAL(decided(bool)));
    // The signal is looked up by name at run time. A name that did not match would leave the spy
    // empty and let the first check below pass for the wrong reason.
    ASSERT_TRUE(decided.isValid());
    // Collects every decision so far in order, so the later checks also notice one that was sent
    // twice.
    const auto decisions = [&decided] {
        QList<bool> all;
        for (const QList<QVariant>& arguments : decided)
            all.append(arguments.at(0).toBool());
        return all;
    };
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    harness.settle();
    EXPECT_TRUE(decisions().isEmpty()) << "Return does nothing while the switch is off";

    // Turns the consent switch on through its property; the same key that did nothing before must
    // now send true.
    item->setProperty("ownVoiceOrPermission", true);
    harness.settle();
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    harness.settle();
    EXPECT_EQ(decisions(), QList<bool>{true});

    // Escape adds false after the earlier true, and the popup stays visible because hiding it is
    // left to whoever presents the sheet.
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    harness.settle();
    EXPECT_EQ(decisions(), (QList<bool>{true, false}));
    EXPECT_TRUE(popup->property("visible").toBool()) << "the presenter hides the sheet";
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

} // namespace
} // namespace qm::test
