// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/askbar/answer/AskBarContext.h"

#include "base/JsonFields.h"

#include "assistant/askbar/answer/AskBarSurroundings.h"
#include "base/CancellationError.h"
#include "base/text/Graphemes.h"
#include "library/StableIdentifier.h"
#include "models/SHA256Digest.h"

#include <QThread>

#include <algorithm>
#include <vector>

namespace qm {
namespace {

// The characters [from, to) of `text`, given its character starts.
QString characters(const QString& text, const std::vector<qsizetype>& starts, qsizetype from, qsizetype to)
{
    // `starts` holds one entry per character plus a last one for the end of the text, so `to` may
    // equal the character count. Both indexes must already be in range and in order; the callers
    // clamp them.
    return text.mid(starts[from], starts[to] - starts[from]);
}

using json::uuidText;

} // namespace

// Copies everything by value, so the worker never reads the main-thread-only surroundings. The
// tracked and live parts are filled independently, and both can be present.
AskBarContextSnapshot AskBarContext::takeSnapshot(const AskBarSurroundings& surroundings, bool useLibrary)
{
    AskBarContextSnapshot snapshot;
    if (useLibrary) {
        const std::optional<TrackedSource> source = surroundings.activeSource();
        if (source && source->status == TrackedSource::Status::ready && !source->transcript.isEmpty()) {
            snapshot.tracked = AskBarTrackedContextSnapshot{
                source->id,
                source->title,
                source->transcript,
                revisionText(source->addedAt),
                surroundings.readingOffset(),
                surroundings.readingSummary(),
            };
        }
    }
    const AskBarSurroundings::ListenState listen = surroundings.listenState();
    // Set even when nothing is being captured; `liveSessionID`, not the title, tells whether a
    // session runs.
    snapshot.liveTitle = listen.sourceLabel;
    if (listen.isListening) {
        // Before the first chunk there is no id to borrow, so a fresh one marks the session as
        // running. From the first chunk on, each snapshot of a session carries the same id.
        snapshot.liveSessionID = listen.firstChunkID.value_or(QUuid::createUuid());
        snapshot.liveTranscript = listen.transcript;
        if (listen.lastChunkAt)
            snapshot.liveRevision = revisionText(*listen.lastChunkAt);
    }
    return snapshot;
}

// A tracked transcript takes precedence as the full source, and live text then adds only its tail.
// Without one, the whole live transcript is the source. The token is tested between steps because
// splitting a long text into characters cannot be interrupted.
LLMQuery::LayeredContext AskBarContext::buildContext(const AskBarContextSnapshot& snapshot, std::stop_token token)
{
    LLMQuery::LayeredContext context;
    throwIfCancelled(token);
    QThread::yieldCurrentThread();
    if (const auto& tracked = snapshot.tracked) {
        context.fullSource = tracked->transcript;
        context.sourceTitle = tracked->title;
        context.documents.push_back(trackedDocument(*tracked));
        throwIfCancelled(token);
        if (tracked->positionOffset) {
            context.positionExcerpt = positionExcerpt(tracked->transcript, *tracked->positionOffset);
            context.positionLabel = tracked->positionSummary;
        }
    } else if (snapshot.liveSessionID && !snapshot.liveTranscript.isEmpty()) {
        context.fullSource = snapshot.liveTranscript;
        if (!snapshot.liveTitle.isEmpty())
            context.sourceTitle = snapshot.liveTitle;
        context.documents.push_back(liveDocument(snapshot, snapshot.liveTranscript));
    }
    throwIfCancelled(token);
    if (const std::optional<QString> tail = liveTail(snapshot.liveTranscript)) {
        context.liveTail = tail;
        // Only with a tracked source is the tail its own document; otherwise the whole live
        // transcript was already added above and would be cited twice.
        if (snapshot.tracked && snapshot.liveSessionID)
            context.documents.push_back(liveDocument(snapshot, *tail));
    }
    throwIfCancelled(token);
    return context;
}

QString AskBarContext::positionExcerpt(const QString& text, qsizetype offset)
{
    const std::vector<qsizetype> starts = graphemeBoundaries(text);
    const auto count = static_cast<qsizetype>(starts.size()) - 1;
    // With 5000 characters, offset 400 gives characters 0 to 1900, and offset 9000 is clamped to
    // 5000 and gives 3500 to 5000.
    const qsizetype position = std::clamp<qsizetype>(offset, 0, count);
    const qsizetype from = std::max<qsizetype>(position - excerptRadius, 0);
    const qsizetype to = std::min<qsizetype>(position + excerptRadius, count);
    return characters(text, starts, from, to);
}

std::optional<QString> AskBarContext::liveTail(const QString& liveTranscript)
{
    const std::vector<qsizetype> starts = graphemeBoundaries(liveTranscript);
    const auto count = static_cast<qsizetype>(starts.size()) - 1;
    if (count <= liveTailThreshold)
        return std::nullopt;
    // A transcript of 51 characters comes back whole; one of 2000 gives characters 1400 to 2000.
    return characters(liveTranscript, starts, std::max<qsizetype>(count - liveTailCharacters, 0), count);
}

QString AskBarContext::revisionText(const QDateTime& time)
{
    const double seconds = static_cast<double>(time.toMSecsSinceEpoch()) / 1000.0;
    // The 'f' format keeps a large number of seconds from turning into exponent notation.
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += u".0"_qs;
    return text;
}

AssistantRAGDocument AskBarContext::trackedDocument(const AskBarTrackedContextSnapshot& tracked)
{
    const QString externalID = u"quillmarsh-tracked:"_qs + uuidText(tracked.id);
    const QString digest = sha256Hex(tracked.transcript);
    AssistantRAGSource source;
    // The digest is part of the identity: the same source with a changed transcript becomes a
    // different document, while an unchanged one keeps its id.
    source.id = makeStableIdentifier(u"src"_qs, {externalID, digest});
    source.displayName = LLMQuery::singleLineLabel(tracked.title, u"Tracked transcript"_qs);
    source.kind = AssistantRAGSource::Kind::transcript;
    source.contentType = u"text/plain"_qs;
    source.resourceID = tracked.id;
    source.externalID = externalID;
    source.contentDigest = digest;
    source.revision = tracked.revision;
    return {source, tracked.transcript};
}

AssistantRAGDocument AskBarContext::liveDocument(const AskBarContextSnapshot& snapshot, const QString& text)
{
    const QUuid session = snapshot.liveSessionID.value_or(QUuid());
    const QString externalID = u"live:"_qs + uuidText(session);
    AssistantRAGSource source;
    // The text is left out of the identity, so a session keeps one id while its transcript grows;
    // `revision` tells its states apart.
    source.id = makeStableIdentifier(u"src"_qs, {externalID, QString()});
    source.displayName = LLMQuery::singleLineLabel(snapshot.liveTitle, u"Live transcript"_qs);
    source.kind = AssistantRAGSource::Kind::transcript;
    source.resourceID = session;
    source.externalID = externalID;
    source.revision = snapshot.liveRevision;
    return {source, text};
}

} // namespace qm
