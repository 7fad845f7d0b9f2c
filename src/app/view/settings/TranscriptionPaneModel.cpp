// SPDX-License-Identifier: GPL-3.0-or-later
#include "TranscriptionPaneModel.h"

#include "PaneWork.h"

#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "core/settings/AppSettings.h"
#include "core/PlaceholderFormat.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/LanguageChoice.h"
#include "core/types/LanguageNameInInterface.h"
#include "core/types/SpeechLanguageSupport.h"
#include "core/types/TranscriptionEngineKind.h"
#include "services/transcription/TranscriptionStatus.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>

namespace qm {

namespace {

// Turns the stored transcription settings and the state of the speech engines into what the pane's
// menus, sentences and lists show, and writes the user's choices back. Menu indexes are positions
// in the same lists that supply the names, so names and indexes must keep one order. Setters write
// to AppSettings, whose signals come back as settingsChanged, while engine state arrives through
// stateChanged and refills the quality list. Blocking work goes to the worker pool. Optional parts
// of the context are checked before use, and settings and the pool have to be there.
QString engineLabel(TranscriptionEngineKind kind)
{
    // The labels are lookup keys, which callers pass to localized(). There is no default branch,
    // so a compiler that checks enum switches can point at a kind added later; the return below
    // the switch covers a value outside the enum.
    switch (kind) {
    case TranscriptionEngineKind::whisper:
        return QStringLiteral("Built-in (recommended)");
    case TranscriptionEngineKind::gigaamV3:
        return QStringLiteral("GigaAM-v3 · Russian (best for RU)");
    case TranscriptionEngineKind::nemotron35:
        return QStringLiteral("Nemotron 3.5 · live multilingual");
    case TranscriptionEngineKind::appleSpeech:
        return QStringLiteral("System speech (English) · instant");
    case TranscriptionEngineKind::qwen3asr:
        return QStringLiteral("Advanced (Qwen3-ASR)");
    }
    return QStringLiteral("Built-in (recommended)");
}

// The stored engine; an unknown value counts as the Whisper-family engine.
TranscriptionEngineKind storedEngine(const AppSettings& settings)
{
    return transcriptionEngineKindFromRaw(settings.transcriptionEngineRaw()).value_or(TranscriptionEngineKind::whisper);
}

// What choosing `kind` hands to the manual model choice: the Whisper-family
// engine keeps the installed model.
QString modelIdOf(TranscriptionEngineKind kind, const AppSettings& settings)
{
    // Handing back the stored Whisper model means that choosing that engine does not change which
    // of its models is used. GigaAM has its id written out, and the remaining kinds use their raw
    // value as the id.
    switch (kind) {
    case TranscriptionEngineKind::whisper:
        return settings.whisperModelRaw();
    case TranscriptionEngineKind::gigaamV3:
        return QStringLiteral("gigaam-v3");
    default:
        return rawValue(kind);
    }
}

} // namespace

// m_work is taken from m_context, not from the parameter, which has been moved from by then. This
// relies on m_context being declared before m_work in the class, since members are initialised in
// declaration order.
TranscriptionPaneModel::TranscriptionPaneModel(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context))
    , m_work(requiredCollaborator(m_context.work, "TranscriptionPaneModel", "work"))
{
    AppSettings& s = *m_context.settings;
    // The three section models are children of the pane and are deleted with it. Their properties
    // are CONSTANT, so they are made once here and not replaced later.
    m_helper = new LinkHelperSettingsModel(m_work, m_context.helper, this);
    m_record = new TechnicalRecordSettingsModel(s, m_context.record, this);
    m_speakers = new SpeakerDetectionSettingsModel(m_work, s, m_context.speakers, this);
    // One loop can connect these because the signals share one member pointer type. Each of them
    // feeds at least one property that notifies through settingsChanged.
    for (auto signal : {&AppSettings::developerModeChanged, &AppSettings::showModelNamesChanged,
                        &AppSettings::languageRawChanged, &AppSettings::transcriptionEngineRawChanged,
                        &AppSettings::modelDownloadRegionRawChanged})
        connect(&s, signal, this, &TranscriptionPaneModel::settingsChanged);
    // Looked-up texts sit behind both signals: the name lists and the intro notify through
    // textsChanged, the accessible values through settingsChanged.
    InterfaceLanguage::followChanges(this, [this] {
        emit textsChanged();
        emit settingsChanged();
    });
    // A change in the installed engines can alter startingLanguage(), which shapes the intro
    // (textsChanged) as well as the language index and its accessible value (settingsChanged).
    if (m_context.setup) {
        connect(m_context.setup.get(), &AdaptiveSetupControl::changed, this, &TranscriptionPaneModel::textsChanged);
        connect(m_context.setup.get(), &AdaptiveSetupControl::changed, this, &TranscriptionPaneModel::settingsChanged);
    }
    if (m_context.transcription) {
        // The quality rows are refilled before the signal goes out, so a listener that looks at
        // them finds the new state.
        connect(m_context.transcription, &TranscriptionStatus::stateChanged, this, [this] {
            refreshQualities();
            emit transcriptionChanged();
        });
    }
    // The first fill: stateChanged reports only what changes from now on.
    refreshQualities();
    if (m_context.mirrorsAvailable) {
        runPaneWork(m_work, this, m_context.mirrorsAvailable, [this](bool available) {
            m_mirrorsAvailable = available;
            emit mirrorsChanged();
        });
    }
}

// The position here is the menu index and the text is what gets stored, so index 1 writes
// "russia". Reordering the list shifts the menu but leaves stored settings valid.
QStringList TranscriptionPaneModel::regionValues()
{
    return {QStringLiteral("automatic"), QStringLiteral("russia"), QStringLiteral("global")};
}

QObject* TranscriptionPaneModel::settingsObject() const
{
    return m_context.settings;
}

// Model names alone are not enough: developer mode has to be on too, while the fast engine asks
// for developer mode only.
bool TranscriptionPaneModel::showsEngineSections() const
{
    return m_context.settings->developerMode() && m_context.settings->showModelNames();
}

bool TranscriptionPaneModel::showsFastEngine() const
{
    return m_context.settings->developerMode();
}

// Includes the automatic choice and keeps the order of allCases(), which languageIndex and
// setLanguageIndex count in.
QStringList TranscriptionPaneModel::languageNames() const
{
    QStringList names;
    for (LanguageChoice choice : LanguageChoices::allCases())
        names << localized(displayName(choice));
    return names;
}

// Asks whether the language key is stored at all, because languageRaw() alone does not tell a
// choice from its absence. A stored language, or no setup to ask, gives none.
std::optional<LanguageChoice> TranscriptionPaneModel::startingLanguage() const
{
    // While nothing is chosen the pane shows the language a job starts at,
    // as the job sheet does: the only one where no installed engine detects.
    if (!m_context.setup || SettingsKeys::languageRaw.stored(m_context.settings->userDefaults()))
        return std::nullopt;
    return onlyInstalledLanguage(m_context.setup->state().speechLanguages);
}

// The cases go from narrow to general: first the one language a job would start at, then the
// reason why "Auto" cannot be used, and last the general advice, which also serves when there is
// no setup to ask.
QString TranscriptionPaneModel::languageIntro() const
{
    if (const std::optional<LanguageChoice> start = startingLanguage())
        return formatPlaceholders(localized(u"Starts at “%@”: the only speech engine on this computer transcribes "
                                            u"that language alone."_qs),
                                  {languageNameInInterface(*start)});
    // "Auto-detect works well" is true only where an installed engine
    // identifies the language; elsewhere the sentence the job sheet says for
    // "Auto", or, while nothing is chosen, for the language it starts at.
    if (m_context.setup)
        if (const std::optional<QString> refusal = languageRefusal(m_context.setup->state().speechLanguages,
                                                                   LanguageChoice::auto_,
                                                                   m_context.settings->showModelNames()))
            return *refusal;
    return localized(QStringLiteral("Auto-detect works well for clear speech. Pin a language for maximum accuracy."));
}

// The starting language takes precedence over the stored text, so the menu agrees with the intro.
// Without one, a stored text that names no known language gives -1, which selects nothing.
int TranscriptionPaneModel::languageIndex() const
{
    std::optional<LanguageChoice> choice = languageChoiceFromRaw(m_context.settings->languageRaw());
    if (const std::optional<LanguageChoice> start = startingLanguage())
        choice = start;
    if (!choice)
        return -1;
    const auto all = LanguageChoices::allCases();
    return static_cast<int>(std::find(all.begin(), all.end(), *choice) - all.begin());
}

void TranscriptionPaneModel::setLanguageIndex(int index)
{
    // An index outside the list, such as the -1 of a menu without a selection, leaves the setting
    // alone.
    const auto all = LanguageChoices::allCases();
    if (index >= 0 && index < static_cast<int>(all.size()))
        m_context.settings->setLanguageRaw(rawValue(all[static_cast<size_t>(index)]));
}

QString TranscriptionPaneModel::languageAccessibleValue() const
{
    // Same precedence as languageIndex, but an unknown stored text is read out as the automatic
    // choice, where the index is -1.
    const LanguageChoice choice = startingLanguage().value_or(
        languageChoiceFromRaw(m_context.settings->languageRaw()).value_or(LanguageChoice::auto_));
    return localized(displayName(choice));
}

QStringList TranscriptionPaneModel::engineNames() const
{
    QStringList names;
    for (TranscriptionEngineKind kind : TranscriptionEngineKinds::selectableCases())
        names << localized(engineLabel(kind));
    return names;
}

int TranscriptionPaneModel::engineIndex() const
{
    // The list has to be the one engineNames walks, or the index would point at another engine's
    // name.
    const std::vector<TranscriptionEngineKind> offered = TranscriptionEngineKinds::selectableCases();
    const auto found = std::find(offered.begin(), offered.end(), storedEngine(*m_context.settings));
    // An engine that is not offered shows the Whisper-family engine, which comes first.
    return found == offered.end() ? 0 : static_cast<int>(found - offered.begin());
}

void TranscriptionPaneModel::setEngineIndex(int index)
{
    const std::vector<TranscriptionEngineKind> offered = TranscriptionEngineKinds::selectableCases();
    if (index < 0 || index >= static_cast<int>(offered.size()))
        return;
    AppSettings& s = *m_context.settings;
    // The choice goes in as a model id for the speech recognition role, not as an engine value:
    // picking GigaAM passes "gigaam-v3".
    s.applyManualModelChoice(modelIdOf(offered[static_cast<size_t>(index)], s), AdaptiveModelRole::speechRecognition);
}

QString TranscriptionPaneModel::engineAccessibleValue() const
{
    return localized(engineLabel(storedEngine(*m_context.settings)));
}

bool TranscriptionPaneModel::isLoadingModel() const
{
    // Without a transcription status nothing counts as loading.
    return m_context.transcription && m_context.transcription->isLoadingModel();
}

QString TranscriptionPaneModel::engineNote() const
{
    return m_context.transcription ? m_context.transcription->engineNote() : QString();
}

int TranscriptionPaneModel::regionIndex() const
{
    return static_cast<int>(regionValues().indexOf(m_context.settings->modelDownloadRegionRaw()));
}

void TranscriptionPaneModel::setRegionIndex(int index)
{
    const QStringList values = regionValues();
    if (index >= 0 && index < values.size())
        m_context.settings->setModelDownloadRegionRaw(values.at(index));
}

QString TranscriptionPaneModel::regionAccessibleValue() const
{
    // An unknown stored region reads as "Automatic" here, although regionIndex gives -1 for it.
    const QString stored = m_context.settings->modelDownloadRegionRaw();
    if (stored == QLatin1String("russia"))
        return localized(QStringLiteral("Russia · mirror first"));
    if (stored == QLatin1String("global"))
        return localized(QStringLiteral("Global · mirror first"));
    return localized(QStringLiteral("Automatic"));
}

void TranscriptionPaneModel::viewShown()
{
    m_helper->viewShown();
}

void TranscriptionPaneModel::useModel(const QString& modelName)
{
    // A request made while a model is loading is dropped, not queued. The worker's function holds
    // its own copies of the loader and the name and does not touch the pane, which may be gone
    // before the load ends.
    if (!m_context.loadModel || isLoadingModel())
        return;
    // Not tied to the pane: leaving it neither waits for the load nor cancels it.
    m_work.start([load = m_context.loadModel, modelName](std::stop_token) { load(modelName); });
}

void TranscriptionPaneModel::installFastEngine()
{
    // The function is copied into the work for the same reason as in useModel: the install may
    // outlast the pane.
    if (m_context.installFastEngine)
        m_work.start([install = m_context.installFastEngine](std::stop_token) { install(); });
}

void TranscriptionPaneModel::refreshQualities()
{
    // Without a status the list keeps the empty state it was made with.
    if (!m_context.transcription)
        return;
    const TranscriptionStatus& status = *m_context.transcription;
    // Models, current model and loading flag are handed over in one call, so the rows are built
    // from one reading of the status.
    m_qualities.setModels(status.availableModels(), status.currentModel(), status.isLoadingModel());
}

} // namespace qm
