// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/JobSetupSheetModel.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/LanguageChoice.h"
#include "core/types/LanguageNameInInterface.h"
#include "services/view/transcribe/JobSheetWindow.h"
#include "core/SettingsSectionRequest.h"
#include "services/view/transcribe/SpeakerPreparation.h"
#include "services/view/transcribe/SpeechModelDownload.h"
#include "services/view/transcribe/SpeechModelInventory.h"
#include "services/view/transcribe/SpeechModelLabel.h"
#include "speech/diarization/DiarizationService.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

#include <algorithm>

namespace qm {

namespace {

// The raw value of the Models & Quality pane of Settings.
const auto modelsSection = u"models"_qs;
// The developer picker's names of the two back ends, shown as they are.
const auto offlineDiarizerName = u"Offline diarizer"_qs;

} // namespace

// Translates between settings keys and what the job setup sheet shows: picker rows, texts and
// flags. A setter writes its key, a settings watch reports the write, and `changed` makes QML read
// the getters again. What the installed engines can do comes from the setup control; the language
// notice derived from it blocks Start and decides whether a download is offered. The speaker
// values are remembered at construction so that later writes can be compared with them. The
// collaborators are held by reference and have to stay alive while the model is in use.
JobSetupSheetModel::JobSetupSheetModel(JobSheetWindow& window, UserDefaults& defaults,
                                       SpeechModelInventory& inventory, SpeakerPreparation& speakers,
                                       AdaptiveSetupControl& setup, SpeechModelDownload& download, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_defaults(defaults)
    , m_inventory(inventory)
    , m_speakers(speakers)
    , m_setup(setup)
    , m_download(download)
    , m_seenSpeakerCount(SettingsKeys::diarSpeakerCount.read(defaults))
    , m_seenMaxQuality(SettingsKeys::diarMaxQuality.read(defaults))
{
    // Filled once by hand, because the connections below report only later changes.
    fillChoices();
    m_watch = new SettingsWatch(m_defaults,
                                {SettingsKeys::languageRaw.name(), SettingsKeys::enableDiarization.name(),
                                 SettingsKeys::diarMethod.name(), SettingsKeys::developerMode.name(),
                                 SettingsKeys::showModelNames.name(), SettingsKeys::transcriptionEngineRaw.name(),
                                 SettingsKeys::whisperModelRaw.name(),
                                 SettingsKeys::autoRouteRussianToGigaAM.name()},
                                this);
    // These two keys have a watch of their own because a change to them may cancel a running
    // speaker preparation, while the keys above only refresh the sheet.
    m_speakerWatch = new SettingsWatch(
        m_defaults, {SettingsKeys::diarSpeakerCount.name(), SettingsKeys::diarMaxQuality.name()}, this);
    connect(m_watch, &SettingsWatch::changed, this, &JobSetupSheetModel::choicesChanged);
    connect(&m_setup, &AdaptiveSetupControl::changed, this, &JobSetupSheetModel::choicesChanged);
    connect(m_speakerWatch, &SettingsWatch::changed, this, &JobSetupSheetModel::speakerSettingChanged);
    // The inventory, the window and the download do not affect the picker rows, so their signals
    // go straight to `changed` without a refill.
    connect(&m_inventory, &SpeechModelInventory::changed, this, &JobSetupSheetModel::changed);
    connect(&m_window, &JobSheetWindow::changed, this, &JobSetupSheetModel::changed);
    connect(&m_download, &SpeechModelDownload::changed, this, &JobSetupSheetModel::changed);
    connect(&m_download, &SpeechModelDownload::finished, this, &JobSetupSheetModel::downloadFinished);
    // The picker rows store titles that are already localized, so they are rebuilt before QML is
    // told to read again. The other texts are localized on each read.
    InterfaceLanguage::followChanges(this, [this] {
        fillChoices();
        emit changed();
    });
}

JobSetupSheetModel::~JobSetupSheetModel() = default;

// The languages offered are those an installed engine recognises, with
// "Auto-detect" first; a saved choice they cannot do stays listed, so the
// picker shows what is chosen beside the sentence that refuses it.
void JobSetupSheetModel::fillChoices()
{
    const SpeechLanguageSupport support = m_setup.state().speechLanguages;
    const LanguageChoice saved = savedLanguage();
    QList<JobSheetChoice> languages;
    for (LanguageChoice choice : LanguageChoices::allCases()) {
        const bool offered = choice == LanguageChoice::auto_ || support.recognises(choice);
        // If the engines recognise only language A while language B is saved, the list holds Auto,
        // A and B. Rows keep the order of allCases(); nothing is sorted here.
        if (offered || choice == saved)
            languages.append({rawValue(choice), localized(displayName(choice))});
    }
    m_languages.setChoices(std::move(languages));
    // The first string of each row is the value behind it, the second the title shown. "off" is
    // never written to the engine key: setSpeakerEngineIndex() turns it into the detection switch.
    m_speakerEngines.setChoices({{QString::fromLatin1(speakersOff), localized(u"Off"_qs)},
                                 {QString::fromLatin1(SettingsKeys::diarMethodOffline), offlineDiarizerName},
                                 {QString::fromLatin1(SettingsKeys::diarMethodPipeline),
                                  QString::fromLatin1(DiarizationService::pyannoteEngineName)}});
}

void JobSetupSheetModel::choicesChanged()
{
    // The rows come first: languageIndex() looks the language up in them as soon as QML reacts to
    // the signal.
    fillChoices();
    emit changed();
}

LanguageChoice JobSetupSheetModel::savedLanguage() const
{
    // A starting language exists only while the key is unset. A stored value that does not parse
    // therefore skips this step and ends as Auto below.
    if (const std::optional<LanguageChoice> start = startingLanguage())
        return *start;
    return languageChoiceFromRaw(SettingsKeys::languageRaw.read(m_defaults)).value_or(LanguageChoice::auto_);
}

std::optional<LanguageChoice> JobSetupSheetModel::startingLanguage() const
{
    // Asks whether a value is stored, not what it is, so an explicit choice of Auto counts as a
    // choice and is not replaced by the single installed language.
    if (SettingsKeys::languageRaw.stored(m_defaults))
        return std::nullopt;
    return onlyInstalledLanguage(m_setup.state().speechLanguages);
}

// A changed speaker count or quality makes a running preparation stale; the
// values the sheet found when it opened do not count as changes.
void JobSetupSheetModel::speakerSettingChanged()
{
    const qint64 count = SettingsKeys::diarSpeakerCount.read(m_defaults);
    const bool quality = SettingsKeys::diarMaxQuality.read(m_defaults);
    // With a remembered count of 2, writing 3 counts as a change, while writing 2 again does
    // nothing.
    const bool differs = count != m_seenSpeakerCount || quality != m_seenMaxQuality;
    // Remembered even while the sheet is hidden, so a change made elsewhere is not mistaken for a
    // new one at a later notification.
    m_seenSpeakerCount = count;
    m_seenMaxQuality = quality;
    // Only an open sheet cancels the preparation; with the sheet hidden, the change just refreshes
    // the properties.
    if (differs && m_window.isShown())
        m_speakers.cancelPrepare();
    if (differs)
        emit changed();
}

// --- the staged job -------------------------------------------------------------

QString JobSetupSheetModel::fileName() const { return m_window.fileName(); }
bool JobSetupSheetModel::isRemoteURL() const { return m_window.isRemoteURL(); }
QString JobSetupSheetModel::headerSymbol() const { return isRemoteURL() ? u"link"_qs : u"doc.text"_qs; }
bool JobSetupSheetModel::canStart() const
{
    // An empty notice means that the language is accepted. start() repeats this test itself, since
    // it can be reached without the button.
    return m_window.canStart() && languageNotice().isEmpty();
}

QString JobSetupSheetModel::startTitle() const
{
    return localized(isRemoteURL() ? u"Download & transcribe"_qs : u"Start transcription"_qs);
}

void JobSetupSheetModel::start()
{
    // Return reaches here too: a language nothing here recognises never starts a job that would fail after the wait.
    if (!languageNotice().isEmpty())
        return;
    // The job reads its language from the setting: the language shown as the
    // start is the one it runs in.
    if (const std::optional<LanguageChoice> start = startingLanguage())
        SettingsKeys::languageRaw.write(m_defaults, rawValue(*start));
    // Comes last, so that the starting language is already in the settings when the window starts
    // the job.
    m_window.start();
}

void JobSetupSheetModel::cancel()
{
    m_window.cancel();
}

void JobSetupSheetModel::openModelSettings()
{
    // The job is parked before Settings is asked for, so it is already kept if the request takes
    // the user away from the sheet.
    m_window.deferForModelSettings();
    requestSettingsSection(modelsSection);
}

// --- the settings ---------------------------------------------------------------

QString JobSetupSheetModel::speechHeading() const
{
    return localized(SettingsKeys::showModelNames.read(m_defaults) ? u"Speech model"_qs : u"Speech quality"_qs);
}

QString JobSetupSheetModel::speechModelLabel() const
{
    // The `qm::` prefix reaches the free function. Without it the name would resolve to this
    // method, which takes no arguments, and the call would not compile. The same holds for
    // languageDownloadLine() and speakerDetectionNotice().
    return qm::speechModelLabel(m_defaults, m_inventory, m_setup.state().speechLanguages);
}

int JobSetupSheetModel::languageIndex() const
{
    // fillChoices() keeps the saved language listed even when no engine recognises it, so the
    // lookup also finds a row for a refused language.
    return m_languages.indexOf(rawValue(savedLanguage()));
}

void JobSetupSheetModel::setLanguageIndex(int row)
{
    const QString value = m_languages.valueAt(row);
    // An empty value means there is no usable row. Picking the row already shown writes nothing,
    // so a suggested starting language stays unsaved until start() stores it.
    if (!value.isEmpty() && row != languageIndex())
        SettingsKeys::languageRaw.write(m_defaults, value);
}

bool JobSetupSheetModel::showsModelNames() const
{
    return SettingsKeys::showModelNames.read(m_defaults);
}

QString JobSetupSheetModel::languageName() const
{
    return m_languages.titleAt(languageIndex());
}

QString JobSetupSheetModel::languageNotice() const
{
    // No refusal becomes an empty string, which canStart(), start() and downloadOfferTitle() all
    // read as "language accepted".
    return languageRefusal(m_setup.state().speechLanguages, savedLanguage(), showsModelNames()).value_or(QString());
}

QString JobSetupSheetModel::languageDownloadLine() const
{
    return qm::languageDownloadLine(m_setup.state().speechLanguages, showsModelNames());
}

QString JobSetupSheetModel::downloadOfferTitle() const
{
    const SpeechLanguageSupport& support = m_setup.state().speechLanguages;
    // Tested before the offer's own conditions, so the label stays in place for the whole download
    // even if the user switches to a language that needs no download.
    if (isDownloadingModel())
        return localized(u"Downloading…"_qs);
    // An offer needs both a model to fetch and a refused language; a model that would merely add
    // languages is not offered by this button.
    if (support.downloadModel.isEmpty() || languageNotice().isEmpty())
        return {};
    // Named as Models & Quality names it, where the same download is offered.
    return formatPlaceholders(localized(u"Download %@"_qs), {support.downloadModelNameInSentence(showsModelNames())});
}

bool JobSetupSheetModel::isDownloadingModel() const
{
    return m_download.isDownloading();
}

QString JobSetupSheetModel::downloadNote() const
{
    return m_download.note();
}

void JobSetupSheetModel::downloadModel()
{
    // A non-empty title is not enough on its own: it reads "Downloading…" while a download runs,
    // and a second one must not start then.
    if (!isDownloadingModel() && !downloadOfferTitle().isEmpty())
        m_download.download(m_setup.state().speechLanguages.downloadModel);
}

// The engines' languages are read again from disk, so that a prepared model
// lifts the refusal while the sheet is still open.
void JobSetupSheetModel::downloadFinished()
{
    // Nothing is emitted here. The pickers and the notice refresh when the setup control reports
    // `changed`, which leads to choicesChanged().
    m_setup.scanInstalledComponents({});
}

bool JobSetupSheetModel::speakerDetectionAvailable() const
{
    // Depends on the engines alone, not on the user's switch: detectSpeakers() can be true while
    // this is false.
    return !speakerDetectionRefusal(m_setup.state().speechLanguages).has_value();
}

QString JobSetupSheetModel::speakerDetectionNotice() const
{
    return qm::speakerDetectionNotice(m_setup.state().speechLanguages).value_or(QString());
}

bool JobSetupSheetModel::developerMode() const
{
    return SettingsKeys::developerMode.read(m_defaults);
}

bool JobSetupSheetModel::detectSpeakers() const
{
    return SettingsKeys::enableDiarization.read(m_defaults);
}

void JobSetupSheetModel::setDetectSpeakers(bool on)
{
    if (on != detectSpeakers())
        SettingsKeys::enableDiarization.write(m_defaults, on);
}

QString JobSetupSheetModel::speakerEngineValue() const
{
    // While detection is off the stored back end is left out of the answer but stays in the
    // settings, so it shows again once detection is turned on.
    return detectSpeakers() ? SettingsKeys::diarMethod.read(m_defaults) : QString::fromLatin1(speakersOff);
}

int JobSetupSheetModel::speakerEngineIndex() const
{
    return m_speakerEngines.indexOf(speakerEngineValue());
}

void JobSetupSheetModel::setSpeakerEngineIndex(int row)
{
    const QString value = m_speakerEngines.valueAt(row);
    if (value.isEmpty())
        return;
    // "Off" keeps the chosen back end for the next time detection is turned on.
    if (value == QLatin1String(speakersOff)) {
        SettingsKeys::enableDiarization.write(m_defaults, false);
    } else {
        // Two keys are written one after the other, so a reader between the writes may see
        // detection on with the previous back end.
        SettingsKeys::enableDiarization.write(m_defaults, true);
        SettingsKeys::diarMethod.write(m_defaults, value);
    }
    // Reached for every row with a value, including the one already selected, so choosing the same
    // engine again also cancels a running preparation.
    m_speakers.cancelPrepare();
}

int JobSetupSheetModel::speakerCount() const
{
    // Clamped as a 64-bit value before narrowing: a stored 4294967297 reads as 10, whereas
    // converting to a 32-bit int first would turn it into 1. A stored -3 reads as 0, which means
    // automatic.
    return int(std::clamp<qint64>(SettingsKeys::diarSpeakerCount.read(m_defaults), 0, maximumSpeakers));
}

void JobSetupSheetModel::setSpeakerCount(int count)
{
    const int clamped = std::clamp(count, 0, maximumSpeakers);
    // Compared with the raw stored value, not with speakerCount(). If 25 is stored the sheet shows
    // 10, and setting 10 still writes, which brings the stored value into range.
    if (clamped != SettingsKeys::diarSpeakerCount.read(m_defaults))
        SettingsKeys::diarSpeakerCount.write(m_defaults, clamped);
}

QString JobSetupSheetModel::speakerCountText() const
{
    const int count = speakerCount();
    return count == 0 ? localized(u"Auto"_qs) : QString::number(count);
}

bool JobSetupSheetModel::maxQuality() const
{
    return SettingsKeys::diarMaxQuality.read(m_defaults);
}

void JobSetupSheetModel::setMaxQuality(bool on)
{
    if (on != maxQuality())
        SettingsKeys::diarMaxQuality.write(m_defaults, on);
}

// --- texts ----------------------------------------------------------------------

QString JobSetupSheetModel::title() const { return localized(u"Transcription settings"_qs); }
QString JobSetupSheetModel::downloadCaption() const
{
    return localized(u"The audio will be downloaded first, then transcribed with these settings."_qs);
}
QString JobSetupSheetModel::changeModelsTitle() const { return localized(u"Change in Models & Quality"_qs); }
QString JobSetupSheetModel::changeModelsHelp() const
{
    return localized(
        u"Open Models & Quality — this job is kept and these settings come back when you return."_qs);
}
QString JobSetupSheetModel::languageHeading() const { return localized(u"Language"_qs); }
QString JobSetupSheetModel::languageCaption() const
{
    // The extra sentence stands only while no language is stored; a write to the language key, by
    // the picker or by start(), removes it.
    if (const std::optional<LanguageChoice> start = startingLanguage())
        return formatPlaceholders(localized(u"Starts at “%@”: the only speech engine on this computer transcribes "
                                            u"that language alone."_qs),
                                  {languageNameInInterface(*start)})
               + u' ' + usualLanguageCaption();
    return usualLanguageCaption();
}

QString JobSetupSheetModel::usualLanguageCaption() const
{
    // The caption names where the default is changed later only once Settings
    // has that pane; a path to a pane that is not there would lead nowhere.
    if (!isSettingsSectionAvailable(u"transcription"_qs))
        return localized(u"Applies to every file in this job, and also becomes the default language for the next "
                         u"one and for live captions."_qs);
    return localized(u"Applies to every file in this job, and also becomes the default language for the next "
                     u"one and for live captions (Settings → Transcription)."_qs);
}
// These headings are methods rather than stored strings, so after an interface language change the
// next read returns them in the new language.
QString JobSetupSheetModel::speakersHeading() const { return localized(u"Speakers"_qs); }
QString JobSetupSheetModel::detectSpeakersTitle() const { return localized(u"Detect speakers"_qs); }
QString JobSetupSheetModel::speakerEngineAccessibleName() const { return localized(u"Speaker detection engine"_qs); }
QString JobSetupSheetModel::speakerCountHeading() const { return localized(u"Number of speakers"_qs); }
QString JobSetupSheetModel::speakerDetectionHeading() const { return localized(u"Speaker detection"_qs); }
QString JobSetupSheetModel::maxQualityTitle() const { return localized(u"Maximum quality (slower)"_qs); }
QString JobSetupSheetModel::cancelTitle() const { return localized(u"Cancel"_qs); }

} // namespace qm
