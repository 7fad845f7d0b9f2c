// SPDX-License-Identifier: GPL-3.0-or-later
#include "AskOverlayModel.h"

#include "assistant/askbar/answer/AskBarSurroundings.h"
#include "assistant/askbar/answer/AskBarViewModel.h"
#include "assistant/view/voice/ComposerVoiceTexts.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/HotkeyKeyChoice.h"
#include "platform/UserDefaults.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cmath>

namespace qm {

// Composes the Ask overlay's texts on demand from the view model, its surroundings and the
// settings, and passes the user's actions back to them. No composed text is stored: the getters
// read the state of the moment, and the one signal textsChanged makes QML read them again.
// setViewModel ties the sources to that signal, so a new source of text has to be connected there.
// The citation chips work the other way round: refreshCitationStrip pushes them into a child model
// that lives as long as this object. Both the view model and its surroundings may be absent, so
// the getters check before they read.
AskOverlayModel::AskOverlayModel(QObject* parent)
    : QObject(parent)
    , m_citationStrip(new AssistantCitationStripModel(Clock::system(), {}, this))
{
    // Connected once here and kept out of m_connections, so a change of view model does not cut
    // it.
    InterfaceLanguage::followChanges(this, &AskOverlayModel::textsChanged);
}

// Defined here because the header only forward-declares SettingsWatch, and unique_ptr needs the
// complete type to delete it.
AskOverlayModel::~AskOverlayModel() = default;

// Moves the overlay to another view model, or to none: the old wiring is cut first, then the new
// one is made, and the signals go out last, when the getters already see the new state.
void AskOverlayModel::setViewModel(AskBarViewModel* viewModel)
{
    if (viewModel == m_viewModel)
        return;
    // Without this a replaced view model that is still alive would go on triggering textsChanged
    // here.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // The watch's own connection is not in m_connections; destroying the watch ends it.
    m_settings.reset();
    m_viewModel = viewModel;
    // The answer's cited files are looked at on the Ask bar's own threads.
    m_citationStrip->setWork(viewModel ? &viewModel->work() : nullptr);
    if (viewModel) {
        // The braced list compiles only while these signals share one pointer type; a signal with
        // another signature needs its own connect.
        for (auto signal : {&AskBarViewModel::answerChanged, &AskBarViewModel::errorChanged,
                            &AskBarViewModel::isThinkingChanged, &AskBarViewModel::clarifyOptionsChanged,
                            &AskBarViewModel::engineLabelChanged, &AskBarViewModel::questionChanged})
            m_connections << connect(viewModel, signal, this, &AskOverlayModel::textsChanged);
        m_connections << connect(viewModel, &AskBarViewModel::citationsChanged, this,
                                 &AskOverlayModel::refreshCitationStrip);
        if (AskBarSurroundings* surroundings = viewModel->surroundings()) {
            m_connections << connect(surroundings, &AskBarSurroundings::changed, this, &AskOverlayModel::textsChanged);
            m_connections << connect(surroundings, &AskBarSurroundings::changed, this,
                                     &AskOverlayModel::refreshCitationStrip);
        }
        // These are the settings the getters below read. A text that comes to depend on another
        // setting needs its key added here, or it stays stale until something else changes.
        m_settings = std::make_unique<SettingsWatch>(
            viewModel->defaults(),
            QStringList{SettingsKeys::showModelNames.name(), SettingsKeys::developerMode.name(),
                        SettingsKeys::listenHotkeyKey.name(), SettingsKeys::listenHotkeyMods.name(),
                        SettingsKeys::listenUseLibrary.name()});
        connect(m_settings.get(), &SettingsWatch::changed, this, &AskOverlayModel::textsChanged);
    }
    // Runs for a null view model too, which empties the chips of the previous one.
    refreshCitationStrip();
    emit viewModelChanged();
    emit textsChanged();
}

void AskOverlayModel::refreshCitationStrip()
{
    if (!m_viewModel) {
        m_citationStrip->setCitations({}, std::nullopt);
        return;
    }
    AssistantCitationSourceInputs inputs;
    if (const AskBarSurroundings* surroundings = m_viewModel->surroundings())
        for (const QString& id : surroundings->trackedSourceIDs())
            if (const QUuid uuid(id); !uuid.isNull())
                inputs.libraryItemIDs.insert(uuid);
    m_citationStrip->setInputs(inputs);
    // A missing version stays missing; it is not turned into 0, which would read as a real
    // version.
    const std::optional<int> version = m_viewModel->citationValidationVersion();
    m_citationStrip->setCitations(m_viewModel->citations(),
                                  version ? std::optional<qint64>(*version) : std::nullopt);
}

// The first match wins: a usable library source, then captured audio, then the hint to turn on
// Listen. With the setting on and a ready source, the source is named even while Listen runs.
QString AskOverlayModel::contextLine() const
{
    if (!m_viewModel || !m_viewModel->surroundings())
        return {};
    const AskBarSurroundings& surroundings = *m_viewModel->surroundings();
    const std::optional<TrackedSource> source = surroundings.activeSource();
    // A ready source with an empty transcript does not count as usable.
    const bool usable = source && source->status == TrackedSource::Status::ready && !source->transcript.isEmpty();
    if (SettingsKeys::listenUseLibrary.read(m_viewModel->defaults()) && usable)
        return formatPlaceholders(localized(u"Context: source · %@"_qs),
                                  {leadingGraphemes(source->title, titleCharacters)});
    // Past the return above, any active source was passed over, so both remaining lines end with
    // the reason. The note is empty when there is no source.
    const QString note = sourceSkipNote();
    const AskBarSurroundings::ListenState listen = surroundings.listenState();
    if (listen.isListening && !listen.transcript.isEmpty()) {
        // Negative values become 0 and fractions are dropped: 59.9 shows as 59 s, 60 as 1 min and
        // 119 still as 1 min.
        const auto seconds = static_cast<qint64>(std::max(0.0, listen.totalSecondsCaptured));
        if (seconds >= 60)
            return formatPlaceholders(localized(u"Context: %@ · %d min of recent audio"_qs),
                                      {listen.sourceLabel, QString::number(seconds / 60)})
                   + note;
        return formatPlaceholders(localized(u"Context: %@ · %d s of recent audio"_qs),
                                  {listen.sourceLabel, QString::number(seconds)})
               + note;
    }
    return localized(u"Context: none — turn on Listen to ask about what is playing"_qs) + note;
}

// Relies on the caller having ruled out a usable source: with the setting on, the transcript is
// then the only reason left.
QString AskOverlayModel::sourceSkipNote() const
{
    if (!m_viewModel || !m_viewModel->surroundings() || !m_viewModel->surroundings()->activeSource())
        return {};
    return SettingsKeys::listenUseLibrary.read(m_viewModel->defaults())
               ? localized(u" · source skipped (transcript not ready)"_qs)
               : localized(u" · source skipped (Use the Source Library is off)"_qs);
}

bool AskOverlayModel::isListening() const
{
    return m_viewModel && m_viewModel->surroundings() && m_viewModel->surroundings()->listenState().isListening;
}

QString AskOverlayModel::listenPillText() const
{
    return isListening() ? localized(u"Listening"_qs) : localized(u"Listen"_qs);
}

QString AskOverlayModel::listenPillTooltip() const
{
    return isListening() ? localized(u"Stop hearing this computer"_qs)
                         : localized(u"Let the assistant hear this computer (system audio / mic)"_qs);
}

// A stored error is held back while Listen is running and shows again if it is still there when
// listening stops.
bool AskOverlayModel::showsListenError() const
{
    if (!m_viewModel || !m_viewModel->surroundings())
        return false;
    const AskBarSurroundings::ListenState listen = m_viewModel->surroundings()->listenState();
    return listen.lastError && !listen.lastError->message.isEmpty() && !listen.isListening;
}

QString AskOverlayModel::listenErrorText() const
{
    // This check also guarantees that lastError holds a value, which the dereference below needs.
    if (!showsListenError())
        return {};
    // Listen mode's speech failure reads as the chat microphone's does.
    return ComposerVoiceTexts::failureText(*m_viewModel->surroundings()->listenState().lastError, showModelNames());
}

bool AskOverlayModel::hasDownload() const
{
    return m_viewModel && m_viewModel->surroundings() && m_viewModel->surroundings()->firstDownload().has_value();
}

QString AskOverlayModel::downloadStatusText() const
{
    if (!hasDownload())
        return {};
    const AskBarSurroundings::Download download = *m_viewModel->surroundings()->firstDownload();
    // The category stands in for the model's name unless the user has model names shown.
    const QString label = showModelNames() ? download.displayName : download.category;
    // A fraction that is no finite number is shown like an unknown one.
    if (!download.fraction || !std::isfinite(*download.fraction))
        return label;
    // Truncated, not rounded: 0.999 gives 99%, so 100% appears only once the fraction reaches 1.
    const auto percent = static_cast<qint64>(std::trunc(*download.fraction * 100));
    return label + u" · "_qs + QString::number(percent) + u"%"_qs;
}

bool AskOverlayModel::pausedMedia() const
{
    return m_viewModel && m_viewModel->surroundings() && m_viewModel->surroundings()->pausedMedia();
}

bool AskOverlayModel::isSpeaking() const
{
    return m_viewModel && m_viewModel->surroundings() && m_viewModel->surroundings()->isSpeaking();
}

bool AskOverlayModel::developerMode() const
{
    return m_viewModel && SettingsKeys::developerMode.read(m_viewModel->defaults());
}

QString AskOverlayModel::engineLine() const
{
    // A developer's line: the label as the engine names it.
    return m_viewModel ? u"Engine: "_qs + m_viewModel->engineLabel() : QString();
}

QString AskOverlayModel::listenHint() const
{
    if (!m_viewModel)
        return {};
    const UserDefaults& defaults = m_viewModel->defaults();
    // Key and modifiers are separate settings that form one chord, which is why both are watched.
    const QString chord = chordDisplayName(SettingsKeys::listenHotkeyKey.read(defaults),
                                           SettingsKeys::listenHotkeyMods.read(defaults));
    return formatPlaceholders(localized(u"%@ — listen to this computer"_qs), {chord});
}

QString AskOverlayModel::shownError() const
{
    if (!m_viewModel || !m_viewModel->hasError())
        return {};
    // A known cause reads as its sentence; with model names shown, the
    // failure's own words name the model too, when it has any.
    return userFacingErrorMessage(CausedFailure{m_viewModel->errorText(), m_viewModel->errorCause()},
                                  u"Local AI needs attention. Open Models & Quality to repair it."_qs,
                                  showModelNames());
}

QStringList AskOverlayModel::suggestions() const
{
    return {localized(u"What did they just say?"_qs), localized(u"Summarize the last five minutes"_qs),
            localized(u"What were the three main points?"_qs), localized(u"Explain in simple words"_qs)};
}

// Thinking and open clarify options count as content, so the area is not idle while an answer is
// pending or a choice is offered.
bool AskOverlayModel::isIdle() const
{
    return !m_viewModel
           || (m_viewModel->answer().isEmpty() && !m_viewModel->hasError() && !m_viewModel->isThinking()
               && m_viewModel->clarifyOptions().isEmpty());
}

void AskOverlayModel::askSuggestion(const QString& text)
{
    if (!m_viewModel)
        return;
    // submit() takes no text, so the question has to be set before it.
    m_viewModel->setQuestion(text);
    m_viewModel->submit();
}

void AskOverlayModel::toggleReadAloud()
{
    if (!m_viewModel || !m_viewModel->surroundings())
        return;
    AskBarSurroundings& surroundings = *m_viewModel->surroundings();
    // The surroundings are asked each time and no flag is kept here, so the toggle follows speech
    // that was started or ended elsewhere.
    if (surroundings.isSpeaking())
        surroundings.stopSpeaking();
    else
        surroundings.speak(m_viewModel->plainAnswer());
}

void AskOverlayModel::copyAnswer()
{
    // With no answer the clipboard keeps what it held.
    if (!m_viewModel || m_viewModel->answer().isEmpty())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_viewModel->plainAnswer());
}

// Emits nothing itself: the pill's text follows when the surroundings report their change.
void AskOverlayModel::toggleListening()
{
    if (m_viewModel && m_viewModel->surroundings())
        m_viewModel->surroundings()->toggleListening();
}

void AskOverlayModel::dismissListenError()
{
    if (m_viewModel && m_viewModel->surroundings())
        m_viewModel->surroundings()->clearListenError();
}

void AskOverlayModel::dismissEngineCheck()
{
    if (m_viewModel)
        m_viewModel->setPingStatus({});
}

// False without a view model, so technical names stay hidden by default.
bool AskOverlayModel::showModelNames() const
{
    return m_viewModel && SettingsKeys::showModelNames.read(m_viewModel->defaults());
}

} // namespace qm
