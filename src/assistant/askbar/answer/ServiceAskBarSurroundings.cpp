// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/askbar/answer/ServiceAskBarSurroundings.h"

#include "base/JsonFields.h"
#include "core/roles/SpeechSynthesizerControl.h"
#include "models/ModelDownloadCenter.h"
#include "services/listen/ListeningSessionController.h"
#include "services/listen/PositionLocator.h"
#include "services/sources/SourceLibraryController.h"

#include <utility>

namespace qm {

// Forwards the ask panel's queries and commands to services held as plain pointers, where a null
// pointer means the service is absent. The change signals of the services are joined to the one
// inherited `changed`, which carries no detail, so a listener calls the getters again to see what
// is new. Nothing is cached here: each getter reads its service at call time, and gives an empty
// or false result without one, while a command then does nothing. The pointers are not cleared
// when a service is destroyed, so the services must outlive any call made here.
ServiceAskBarSurroundings::ServiceAskBarSurroundings(Services services, QObject* parent)
    : AskBarSurroundings(parent)
    , m_services(std::move(services))
{
    // Signal is connected to signal, so no slot is needed in between. The null tests matter
    // because Qt rejects a connection from a null sender with a warning.
    if (m_services.listening)
        connect(m_services.listening, &ListeningControl::changed, this, &AskBarSurroundings::changed);
    if (m_services.sources)
        connect(m_services.sources, &SourceLibraryController::changed, this, &AskBarSurroundings::changed);
    if (m_services.position)
        connect(m_services.position, &PositionLocator::positionChanged, this, &AskBarSurroundings::changed);
    if (m_services.speech)
        connect(m_services.speech, &SpeechSynthesizerControl::changed, this, &AskBarSurroundings::changed);
    if (m_services.downloads)
        connect(m_services.downloads, &ModelDownloadCenter::itemsChanged, this, &AskBarSurroundings::changed);
}

AskBarSurroundings::ListenState ServiceAskBarSurroundings::listenState() const
{
    ListenState state;
    ListeningSessionController* listening = m_services.listening;
    if (!listening)
        return state;
    state.isListening = listening->isListening();
    state.sourceLabel = listening->sourceLabel();
    state.transcript = listening->transcriptText();
    state.totalSecondsCaptured = listening->totalSecondsCaptured();
    state.lastError = listening->lastFailure();
    // Reads both ends of the list: with three chunks the id comes from the first and the time from
    // the third, with one chunk both come from it. On an empty list the two fields keep their
    // defaults.
    const QList<ListeningSessionController::Chunk>& chunks = listening->chunks();
    if (!chunks.isEmpty()) {
        state.firstChunkID = chunks.front().id;
        state.lastChunkAt = chunks.back().timestamp;
    }
    return state;
}

void ServiceAskBarSurroundings::toggleListening()
{
    if (!m_services.listening)
        return;
    // Listen mode transcribes with the application's service even when it
    // was never handed over before.
    m_services.listening->attach();
    m_services.listening->toggle();
}

void ServiceAskBarSurroundings::clearListenError()
{
    if (m_services.listening)
        m_services.listening->clearLastError();
}

std::optional<TrackedSource> ServiceAskBarSurroundings::activeSource() const
{
    return m_services.sources ? m_services.sources->activeSource() : std::nullopt;
}

QStringList ServiceAskBarSurroundings::trackedSourceIDs() const
{
    QStringList ids;
    if (m_services.sources)
        for (const TrackedSource& source : m_services.sources->sources())
            ids << json::uuidText(source.id);
    return ids;
}

std::optional<qsizetype> ServiceAskBarSurroundings::readingOffset() const
{
    // An absent position stays apart from offset 0, which is a valid place at the start of a text.
    return m_services.position ? m_services.position->charOffset() : std::nullopt;
}

QString ServiceAskBarSurroundings::readingSummary() const
{
    return m_services.position ? m_services.position->summary() : QString();
}

std::optional<AskBarSurroundings::Download> ServiceAskBarSurroundings::firstDownload() const
{
    // The emptiness test has to come before `front()`, which is undefined on an empty list. When
    // several downloads are listed, only the first is reported.
    if (!m_services.downloads || m_services.downloads->items().isEmpty())
        return std::nullopt;
    const ModelDownloadCenter::Item& item = m_services.downloads->items().front();
    return Download{item.displayName, item.category(), item.fraction};
}

bool ServiceAskBarSurroundings::isSpeaking() const
{
    return m_services.speech && m_services.speech->state().isSpeaking;
}

void ServiceAskBarSurroundings::speak(const QString& text)
{
    if (m_services.speech)
        m_services.speech->speak(text);
}

void ServiceAskBarSurroundings::stopSpeaking()
{
    if (m_services.speech)
        m_services.speech->stop();
}

bool ServiceAskBarSurroundings::pausedMedia() const
{
    // Calling an empty std::function throws std::bad_function_call, so an unset reader is tested
    // for first and counts as no paused media.
    return m_services.pausedMedia && m_services.pausedMedia();
}

} // namespace qm
