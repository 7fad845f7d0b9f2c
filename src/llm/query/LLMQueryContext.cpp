// SPDX-License-Identifier: GPL-3.0-or-later
// The context half of quick answers: the documents, the retrieval query, the
// local-only test and the small text helpers.
#include "llm/query/LLMQuery.h"

#include "base/CancellationError.h"
#include "base/text/Graphemes.h"
#include "library/StableIdentifier.h"
#include "llm/query/LoopbackHost.h"
#include "models/SHA256Digest.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace qm {

namespace {

// Prepares what retrieval works on: the documents to search and the question to search them with.
// retrievalDocuments takes the caller's documents or else the first text layer that is not blank,
// while retrievalQuery looks at the question and the recent layers on its own. isEmpty counts
// blanks as text but retrievalDocuments trims, so a context that is not empty can still yield no
// documents. No function here changes shared state, and the results depend on the arguments alone.
bool isAbsentOrEmpty(const std::optional<QString>& text)
{
    return !text || text->isEmpty();
}

// The last `count` characters (all of the text when it is shorter), never
// starting inside a character.
QString trailingGraphemes(const QString& text, qsizetype count)
{
    return text.mid(graphemesBefore(text, text.size(), count));
}

AssistantRAGDocument transcriptDocument(const QString& text, const QString& displayName, const QString& externalID,
                                        const QString& digest, bool withRevision)
{
    AssistantRAGDocument document;
    document.text = text;
    AssistantRAGSource& source = document.source;
    // The id is made from the external id and the digest, so a change in either is a change in
    // what identifies the source.
    source.id = makeStableIdentifier(QStringLiteral("src"), {externalID, digest});
    source.displayName = displayName;
    source.kind = AssistantRAGSource::Kind::transcript;
    source.contentType = QStringLiteral("text/plain");
    source.externalID = externalID;
    source.contentDigest = digest;
    if (withRevision)
        source.revision = digest;
    return document;
}

} // namespace

// The title and the position label do not count: a context holding only those is empty.
bool LLMQuery::LayeredContext::isEmpty() const
{
    return documents.empty() && isAbsentOrEmpty(fullSource) && isAbsentOrEmpty(positionExcerpt)
           && isAbsentOrEmpty(liveTail);
}

std::vector<AssistantRAGDocument> LLMQuery::retrievalDocuments(const LayeredContext& context)
{
    std::vector<AssistantRAGDocument> result;
    // The caller's documents win even when all of them are blank; the result is then empty and the
    // text layers are not tried.
    if (!context.documents.empty()) {
        for (const AssistantRAGDocument& document : context.documents) {
            if (!document.text.trimmed().isEmpty())
                result.push_back(document);
        }
        return result;
    }
    // The source names are part of the source ids, so they stay in English:
    // the same text keeps its id whatever the interface language.
    if (const QString text = context.fullSource.value_or(QString()).trimmed(); !text.isEmpty()) {
        // The digest is taken over the trimmed text, so blanks around the transcript do not change
        // it.
        const QString digest = sha256Hex(text);
        const QString name = singleLineLabel(context.sourceTitle, QStringLiteral("Transcript"));
        result.push_back(transcriptDocument(text, name, QStringLiteral("quick-ask-legacy:") + name, digest, true));
    } else if (const QString text = context.positionExcerpt.value_or(QString()).trimmed(); !text.isEmpty()) {
        // Here the external id comes from the digest instead of the name, so the title is shown
        // but does not enter the id.
        const QString digest = sha256Hex(text);
        const QString name = singleLineLabel(context.sourceTitle, QStringLiteral("Current position"));
        result.push_back(transcriptDocument(text, name, QStringLiteral("quick-ask-position:") + digest, digest, false));
    } else if (const QString text = context.liveTail.value_or(QString()).trimmed(); !text.isEmpty()) {
        // The external id stays the same from one snapshot to the next; the digest, also set as
        // the revision, tells them apart.
        const QString digest = sha256Hex(text);
        result.push_back(transcriptDocument(text, QStringLiteral("Recently heard"),
                                            QStringLiteral("quick-ask-live-snapshot"), digest, true));
    }
    return result;
}

QString LLMQuery::retrievalQuery(const QString& question, const LayeredContext& context)
{
    static const std::array<QString, 9> recentWords = {
        QStringLiteral("just"),        QStringLiteral("now"),         QStringLiteral("recent"),
        QStringLiteral("currently"),   QStringLiteral("last minute"), QStringLiteral("только что"),
        QStringLiteral("сейчас"),      QStringLiteral("недавно"),     QStringLiteral("последн"),
    };
    const QString lowered = question.toLower();
    // Words are matched anywhere in the lowered question, which lets the stem "последн" catch
    // "последние" and "последняя".
    const bool asksAboutNow = std::any_of(recentWords.begin(), recentWords.end(),
                                          [&](const QString& word) { return lowered.contains(word); });
    if (!asksAboutNow)
        return question;
    // Presence decides, not content: an excerpt that is present but empty still takes precedence
    // over the live tail, and the question goes out unchanged.
    const QString recent = context.positionExcerpt ? *context.positionExcerpt : context.liveTail.value_or(QString());
    if (recent.isEmpty())
        return question;
    // With 3000 recent characters the last 1200 are added after the question, so the newest words
    // are the ones kept.
    return question + u'\n' + trailingGraphemes(recent, recentCharacters);
}

// The base URL matters only for the other engine kinds; for the built-in one it is not looked at.
bool LLMQuery::keepsContextOnMac(const std::optional<TranslationEngineServer>& server)
{
    return !server || server->kind == TranslationEngineServer::Kind::builtInMLX || isLoopbackHost(server->baseURL);
}

QString LLMQuery::singleLineLabel(const std::optional<QString>& text, const QString& fallback)
{
    QString spaced = text.value_or(QString());
    // simplified() collapses whitespace only, so other control characters must become spaces
    // first: "A", U+0007, line feed, "B" ends as "A B".
    for (QChar& unit : spaced) {
        if (unit.category() == QChar::Other_Control)
            unit = u' ';
    }
    const QString collapsed = spaced.simplified();
    // Cut after collapsing, so runs of blanks do not use up the 120 characters. The fallback is
    // returned uncut.
    return collapsed.isEmpty() ? fallback : leadingGraphemes(collapsed, labelCharacters);
}

bool LLMQuery::isCancellationError(const std::exception_ptr& error, bool callerCancelled)
{
    return callerCancelled || isCancellation(error);
}

} // namespace qm
