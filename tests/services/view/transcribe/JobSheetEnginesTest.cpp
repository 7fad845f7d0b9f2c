// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobSetupSheetFixture.h"

#include "services/adaptive/SpeechEngineFacts.h"
#include "speech/system/PocketsphinxSpeechProvider.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace qm {
namespace {


// The engines a job can meet on a computer: the system recogniser alone (no
// Whisper models released), with a multilingual Whisper model beside it or to
// download, or with Whisper released but a processor that cannot run it. The
// recogniser's answers about locales need no model files.
enum class Engines { systemEnglish, systemAndWhisper, systemWithWhisperToDownload, systemOnAnOldProcessor };

SpeechLanguageSupport supportOf(Engines engines, const QString& locale)
{
    static const PocketsphinxSpeechProvider system;
    SpeechEngineFacts facts;
    facts.system = &system;
    facts.systemModelPresent = true;
    facts.currentLocale = locale;
    facts.multilingualRuns = engines != Engines::systemEnglish && engines != Engines::systemOnAnOldProcessor;
    facts.multilingualInstalled = engines == Engines::systemAndWhisper;
    facts.multilingualNeedsOtherProcessor = engines == Engines::systemOnAnOldProcessor;
    facts.multilingualDownloadName = u"Whisper Small · 216 MB"_qs;
    facts.multilingualDownloadModel = smallWhisper;
    facts.multilingualDownloadDescription = u"Fast speech recognition"_qs;
    return facts.languageSupport();
}

class JobSheetEnginesTest : public JobSetupSheetModelTest {
protected:
    void installed(Engines engines, const QString& locale = u"en_US"_qs)
    {
        AdaptiveSetupControl::State state;
        state.speechLanguages = supportOf(engines, locale);
        setup.publish(state);
    }
    void choose(const QString& raw)
    {
        SettingsKeys::languageRaw.write(defaults, raw);
        test::drainMainThread();
    }
};

// Under every locale, the sheet offers the languages the installed engines
// recognise and "Auto-detect"; a saved language none of them can do stays
// shown, is refused with a sentence before the job starts, and Start (the
// button and Return alike) does nothing. "Auto-detect" with only the English
// recogniser is refused too: it would take Spanish speech for English words.
TEST_F(JobSheetEnginesTest, OffersWhatTheInstalledEnginesRecogniseAndRefusesTheRestUnderAnyLocale)
{
    const QString onlySystem = u"No speech engine on this computer can transcribe “%1”, and none that can is "
                               u"available for this build yet. Choose another language."_qs;
    const QString onlyEnglish = u"Only “English” can be transcribed on this computer: no speech engine that "
                                u"identifies the language is available for this build. Choose “English”."_qs;
    const QString englishUntilWhisper = u"Only “English” can be transcribed until “Fast speech recognition” is "
                                        u"installed: Auto-detect needs it to identify the language. Download it, "
                                        u"or choose “English”."_qs;
    struct Case {
        LanguageChoice choice;
        Engines engines;
        QString refusal; // empty: offered
    };
    const Case cases[] = {
        {LanguageChoice::auto_, Engines::systemEnglish, onlyEnglish},
        {LanguageChoice::en, Engines::systemEnglish, {}},
        {LanguageChoice::auto_, Engines::systemWithWhisperToDownload, englishUntilWhisper},
        {LanguageChoice::en, Engines::systemWithWhisperToDownload, {}},
        {LanguageChoice::ru, Engines::systemEnglish, onlySystem.arg(u"Russian"_qs)},
        {LanguageChoice::es, Engines::systemEnglish, onlySystem.arg(u"Spanish"_qs)},
        {LanguageChoice::auto_, Engines::systemAndWhisper, {}},
        {LanguageChoice::en, Engines::systemAndWhisper, {}},
        {LanguageChoice::ru, Engines::systemAndWhisper, {}},
        {LanguageChoice::es, Engines::systemAndWhisper, {}},
    };
    for (const QString& locale : {u"C"_qs, u"en_US"_qs, u"es_ES"_qs, u"ru_RU"_qs}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((locale + u" "_qs + rawValue(c.choice) + u" engines "_qs
                          + QString::number(int(c.engines))).toStdString());
            window.clearCalls();
            installed(c.engines, locale);
            choose(u"auto"_qs);
            EXPECT_EQ(sheet.languages()->indexOf(rawValue(c.choice)) >= 0,
                      c.refusal.isEmpty() || c.choice == LanguageChoice::auto_)
                << "offered";

            choose(rawValue(c.choice));
            EXPECT_EQ(sheet.languageIndex(), sheet.languages()->indexOf(rawValue(c.choice))) << "shown as chosen";
            EXPECT_EQ(sheet.languageNotice(), c.refusal);
            EXPECT_EQ(sheet.canStart(), c.refusal.isEmpty());
            sheet.start();
            EXPECT_EQ(window.calls().size(), c.refusal.isEmpty() ? 1 : 0) << "started";
        }
    }
    // The English system recogniser alone offers "Auto-detect" and English.
    installed(Engines::systemEnglish, u"ru_RU"_qs);
    choose(u"auto"_qs);
    EXPECT_EQ(sheet.languages()->rowCount(), 2);
}

// What a download would add is named from the catalog, and only where its
// engine runs here; speaker detection that cannot run is refused with its reason.
TEST_F(JobSheetEnginesTest, NamesWhatADownloadAddsAndWhySpeakersAreOff)
{
    installed(Engines::systemEnglish);
    EXPECT_EQ(sheet.languageDownloadLine(),
              u"Other languages need a speech engine that is not available for this build yet."_qs);
    EXPECT_FALSE(sheet.speakerDetectionAvailable());
    EXPECT_EQ(sheet.speakerDetectionNotice(), u"Speaker detection is not available on this platform."_qs);

    // Whisper is in the build, but the processor cannot run it: that is the reason given.
    installed(Engines::systemOnAnOldProcessor);
    EXPECT_EQ(sheet.languageDownloadLine(), u"Other languages need the Whisper speech engine, which needs a processor "
                                            u"with AVX2, FMA and F16C. This computer's processor lacks them."_qs);
    choose(u"es"_qs);
    EXPECT_EQ(sheet.languageNotice(), u"No speech engine on this computer can transcribe “Spanish”: the Whisper speech "
                                      u"engine needs a processor with AVX2, FMA and F16C, which this computer lacks. "
                                      u"Choose another language."_qs);
    EXPECT_FALSE(sheet.canStart());
    choose(u"auto"_qs);

    installed(Engines::systemWithWhisperToDownload);
    EXPECT_EQ(sheet.languageDownloadLine(),
              u"Download Fast speech recognition in Models & Quality to transcribe 16 more languages."_qs);
    choose(u"ru"_qs);
    EXPECT_EQ(sheet.languageNotice(), u"No speech engine on this computer can transcribe “Russian”. Download Fast "
                                      u"speech recognition in Models & Quality, or choose another language."_qs);

    installed(Engines::systemAndWhisper);
    EXPECT_EQ(sheet.languageDownloadLine(), QString());
    EXPECT_EQ(sheet.languages()->rowCount(), 18);
}

// "Auto-detect" with only the English recogniser is stopped before the job
// starts, with the offer to download the Whisper model; the download is the
// service's, and once it ends the engines are scanned again, so the
// prepared model lifts the refusal while the sheet is open.
TEST_F(JobSheetEnginesTest, AutoWithOnlyTheEnglishRecogniserOffersTheWhisperDownloadUntilItIsInstalled)
{
    installed(Engines::systemWithWhisperToDownload, u"es_ES"_qs);
    choose(u"auto"_qs);
    EXPECT_FALSE(sheet.canStart());
    sheet.start();
    EXPECT_TRUE(window.calls().isEmpty());
    EXPECT_TRUE(sheet.languageNotice().startsWith(
        u"Only “English” can be transcribed until “Fast speech recognition” is installed"_qs));
    // The model is named as Models & Quality names it: plainly, or by its
    // catalog name where model names are shown.
    EXPECT_EQ(sheet.downloadOfferTitle(), u"Download Fast speech recognition"_qs);
    SettingsKeys::showModelNames.write(defaults, true);
    EXPECT_EQ(sheet.downloadOfferTitle(), u"Download Whisper Small · 216 MB"_qs);
    EXPECT_TRUE(sheet.languageNotice().contains(u"Download Whisper Small · 216 MB, or"_qs));
    SettingsKeys::showModelNames.write(defaults, false);

    QSignalSpy changed(&sheet, &JobSetupSheetModel::changed);
    sheet.downloadModel();
    EXPECT_EQ(download.requested, QStringList{smallWhisper});
    EXPECT_TRUE(sheet.isDownloadingModel());
    EXPECT_EQ(sheet.downloadOfferTitle(), u"Downloading…"_qs);
    sheet.downloadModel(); // one download at a time
    EXPECT_EQ(download.requested.size(), 1);
    download.setNote(u"Downloading speech engine (~600 MB, first time only)…"_qs);
    EXPECT_EQ(sheet.downloadNote(), u"Downloading speech engine (~600 MB, first time only)…"_qs);
    EXPECT_GE(changed.count(), 2);
    EXPECT_EQ(setup.scans, 0);

    // A failed download says why and offers itself again.
    download.finish(u"Check your connection and free disk space, then try again."_qs);
    EXPECT_EQ(setup.scans, 1);
    EXPECT_EQ(sheet.downloadNote(), u"Check your connection and free disk space, then try again."_qs);
    EXPECT_EQ(sheet.downloadOfferTitle(), u"Download Fast speech recognition"_qs);

    // Prepared: the scan finds the model, and Auto-detect detects.
    sheet.downloadModel();
    download.finish();
    EXPECT_EQ(setup.scans, 2);
    installed(Engines::systemAndWhisper, u"es_ES"_qs);
    EXPECT_EQ(sheet.languageNotice(), QString());
    EXPECT_EQ(sheet.downloadOfferTitle(), QString());
    EXPECT_TRUE(sheet.canStart());
    sheet.start();
    EXPECT_EQ(window.calls(), QStringList{u"jobSheet.start"_qs});
}

// Choosing English starts at once: the recogniser runs in what it knows, and
// nothing is offered for it.
TEST_F(JobSheetEnginesTest, EnglishStartsWithOnlyTheEnglishRecogniserAndOffersNothing)
{
    installed(Engines::systemWithWhisperToDownload, u"es_ES"_qs);
    choose(u"en"_qs);
    EXPECT_TRUE(sheet.canStart());
    EXPECT_EQ(sheet.languageNotice(), QString());
    EXPECT_EQ(sheet.downloadOfferTitle(), QString());
    sheet.downloadModel();
    EXPECT_TRUE(download.requested.isEmpty());
}

// With no language chosen yet and only an English-only engine installed, the
// sheet starts at English and says so, and Start runs the job in it; once an
// engine that detects the language is installed, the start is "Auto" again.
TEST_F(JobSheetEnginesTest, WithNothingChosenTheSheetStartsAtTheOnlyLanguageTheEnginesSpeak)
{
    const QString usual = u"Applies to every file in this job, and also becomes the default language for the next "_qs;
    for (const Engines engines : {Engines::systemEnglish, Engines::systemWithWhisperToDownload}) {
        SCOPED_TRACE(int(engines));
        defaults.remove(SettingsKeys::languageRaw.name());
        window.clearCalls();
        installed(engines);
        EXPECT_EQ(sheet.languageIndex(), sheet.languages()->indexOf(u"en"_qs));
        EXPECT_EQ(sheet.languageNotice(), QString());
        EXPECT_TRUE(sheet.canStart());
        EXPECT_TRUE(sheet.languageCaption().startsWith(
            u"Starts at “English”: the only speech engine on this computer transcribes that language alone. "_qs + usual))
            << sheet.languageCaption().toStdString();
        sheet.start();
        EXPECT_EQ(window.calls(), QStringList{u"jobSheet.start"_qs});
        EXPECT_EQ(SettingsKeys::languageRaw.stored(defaults), std::optional(u"en"_qs));
    }
    defaults.remove(SettingsKeys::languageRaw.name());
    installed(Engines::systemAndWhisper);
    EXPECT_EQ(sheet.languageIndex(), sheet.languages()->indexOf(u"auto"_qs));
    EXPECT_TRUE(sheet.languageCaption().startsWith(usual));
    // A choice of "Auto" made by the user stays theirs, refused where nothing detects.
    choose(u"auto"_qs);
    installed(Engines::systemEnglish);
    EXPECT_FALSE(sheet.languageNotice().isEmpty());
}

// The sentence and the offer in the other interface languages, the language
// named in the interface language too.
TEST_F(JobSheetEnginesTest, TheEnglishOnlyNoticeAndTheOfferAreSaidInRussianAndSpanish)
{
    installed(Engines::systemWithWhisperToDownload, u"es_ES"_qs);
    choose(u"auto"_qs);
    const struct {
        QString language;
        QString notice;
        QString offer;
    } cases[] = {
        {u"ru"_qs, u"Можно расшифровать только язык «английский», пока не установлен компонент «быстрое распознавание "
                   u"речи»: без него автоопределение не узнает язык. Скачайте его или выберите «английский»."_qs,
         u"Загрузить быстрое распознавание речи"_qs},
        {u"es"_qs, u"Solo se puede transcribir «inglés» hasta que se instale el componente «reconocimiento de voz "
                   u"rápido»: la detección automática lo necesita para identificar el idioma. Descárgalo o elige "
                   u"«inglés»."_qs,
         u"Descargar reconocimiento de voz rápido"_qs},
    };
    for (const auto& c : cases) {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), c.language);
        test::drainMainThread();
        EXPECT_EQ(sheet.languageNotice(), c.notice) << c.language.toStdString();
        EXPECT_EQ(sheet.downloadOfferTitle(), c.offer) << c.language.toStdString();
    }
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
}

// The label names the engine that will run, not the setting: without a
// Whisper model the job falls back to the English system recogniser, and so
// does the label; the recogniser is named as itself, and a missing GigaAM
// hands over to the Whisper family's way. Nothing known yet: the setting.
TEST_F(JobSheetEnginesTest, TheSpeechLabelNamesTheEngineThatWillRun)
{
    enum class Known { nothing, systemEnglish, systemWithWhisperToDownload, systemAndWhisper };
    struct Case {
        const char* name;
        QString engine;
        QString language;
        Known known;
        bool gigaInstalled; // in a verified inventory
        QString plainLabel;
        QString namedLabel;
    };
    const QString system = u"System speech (English)"_qs;
    const Case cases[] = {
        {"Whisper before anything is known", u"whisper"_qs, u"auto"_qs, Known::nothing, false,
         u"Fast speech recognition"_qs, u"Whisper Small · 216 MB"_qs},
        {"Whisper without an engine for it", u"whisper"_qs, u"auto"_qs, Known::systemEnglish, false, system, system},
        {"Whisper with its model still to download", u"whisper"_qs, u"en"_qs, Known::systemWithWhisperToDownload,
         false, system, system},
        {"Whisper installed", u"whisper"_qs, u"auto"_qs, Known::systemAndWhisper, false,
         u"Fast speech recognition"_qs, u"Whisper Small · 216 MB"_qs},
        {"an engine value that does not parse falls back like Whisper", u"mystery"_qs, u"en"_qs,
         Known::systemEnglish, false, system, system},
        {"the system recogniser", u"appleSpeech"_qs, u"en"_qs, Known::systemAndWhisper, false, system, system},
        {"the system recogniser before anything is known", u"appleSpeech"_qs, u"en"_qs, Known::nothing, false,
         system, system},
        {"GigaAM installed", u"gigaamV3"_qs, u"ru"_qs, Known::systemEnglish, true, u"Maximum Russian accuracy"_qs,
         u"GigaAM v3"_qs},
        {"GigaAM missing, no Whisper model", u"gigaamV3"_qs, u"ru"_qs, Known::systemEnglish, false, system, system},
        {"GigaAM missing, Whisper installed", u"gigaamV3"_qs, u"ru"_qs, Known::systemAndWhisper, false,
         u"Fast speech recognition"_qs, u"Whisper Small · 216 MB"_qs},
        {"Russian routed to an installed GigaAM", u"whisper"_qs, u"ru"_qs, Known::systemEnglish, true,
         u"Maximum Russian accuracy"_qs, u"GigaAM v3"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsKeys::transcriptionEngineRaw.write(defaults, c.engine);
        SettingsKeys::whisperModelRaw.write(defaults, smallWhisper);
        SettingsKeys::languageRaw.write(defaults, c.language);
        inventory.verified = true;
        inventory.installed = c.gigaInstalled ? QStringList{u"gigaAMV3"_qs} : QStringList{};
        switch (c.known) {
        case Known::nothing: setup.publish(AdaptiveSetupControl::State{}); break;
        case Known::systemEnglish: installed(Engines::systemEnglish); break;
        case Known::systemWithWhisperToDownload: installed(Engines::systemWithWhisperToDownload); break;
        case Known::systemAndWhisper: installed(Engines::systemAndWhisper); break;
        }
        SettingsKeys::showModelNames.write(defaults, false);
        EXPECT_EQ(sheet.speechModelLabel(), c.plainLabel);
        SettingsKeys::showModelNames.write(defaults, true);
        EXPECT_EQ(sheet.speechModelLabel(), c.namedLabel);
    }
}

// Speaker detection that can run but has no models yet stays a choice, with
// the words that say where to install them; once installed the notice goes.
TEST_F(JobSheetEnginesTest, SpeakerSwitchSaysWhereToInstallTheModelsUntilTheyAre)
{
    struct Case {
        bool runs;
        bool installed;
        bool available;
        QString notice;
    };
    const Case cases[] = {
        {false, false, false, u"Speaker detection is not available on this platform."_qs},
        {true, false, true, u"Speaker models are not installed. Install them in Settings."_qs},
        {true, true, true, QString()},
        {false, true, true, QString()}, // installed models run whatever a manifest says now
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "runs " << c.runs << " installed " << c.installed);
        SpeechEngineFacts facts;
        facts.speakerDetectionRuns = c.runs;
        facts.speakerModelsInstalled = c.installed;
        AdaptiveSetupControl::State state;
        state.speechLanguages = facts.languageSupport();
        setup.publish(state);
        EXPECT_EQ(sheet.speakerDetectionAvailable(), c.available);
        EXPECT_EQ(sheet.speakerDetectionNotice(), c.notice);
    }
    // Nothing known yet: nothing is refused or asked for.
    setup.publish(AdaptiveSetupControl::State{});
    EXPECT_TRUE(sheet.speakerDetectionAvailable());
    EXPECT_EQ(sheet.speakerDetectionNotice(), QString());
}

// Without the system recogniser's model nothing here can transcribe, not even
// "Auto-detect": the sheet says so instead of starting a job that would fail.
TEST_F(JobSheetEnginesTest, WithoutAnyInstalledEngineEvenAutoIsRefused)
{
    const PocketsphinxSpeechProvider system;
    SpeechEngineFacts facts;
    facts.system = &system;
    facts.currentLocale = u"en_US"_qs;
    AdaptiveSetupControl::State state;
    state.speechLanguages = facts.languageSupport();
    setup.publish(state);
    choose(u"auto"_qs);
    EXPECT_EQ(sheet.languages()->rowCount(), 1);
    EXPECT_EQ(sheet.languageNotice(),
              u"No speech engine is installed on this computer, so nothing can be transcribed yet."_qs);
    EXPECT_FALSE(sheet.canStart());
}

} // namespace
} // namespace qm
