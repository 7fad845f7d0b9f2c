// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/BookMemory.h"

#include "base/text/Graphemes.h"
#include "translation/engine/JsonReply.h"
#include "translation/engine/TranslatorPrompt.h"

#include <QJsonObject>

namespace qm::TranslationEngine {

// Keeps the translation memory current by asking the model for a passage's new terms and an
// extended synopsis. updateBookMemory builds both prompts from the present context, sends them
// through chat and passes the reply to applyBookkeeperReply, which returns an altered copy. The
// known glossary travels in the system prompt and the previous synopsis in the user message. The
// context passed in is not modified, so the caller has to keep the returned one.
QString bookkeeperSystemPrompt(const BookContext& context, const QString& sourceName, const QString& targetName)
{
    QStringList known;
    for (const auto& [source, rendering] : context.glossary)
        known.append(source + u" → "_qs + rendering);
    return u"You are a translation-memory bookkeeper. You will get a "_qs + sourceName
           + u" source passage and its "_qs + targetName
           + u" translation. Output ONLY compact JSON, nothing else:\n"_qs
             u"{\"terms\":[[\"source term\",\"translation used\"]],\"synopsis\":\"...\"}\n"_qs
             u"Rules:\n"_qs
             u"• \"terms\": ONLY proper nouns (characters, places, organisations) and invented/recurring terminology "
             u"that appear in THIS passage and are NOT already in the known list. Max 12. Use the EXACT rendering "
             u"that appears in the provided translation.\n"_qs
             u"• Already-known (do not repeat): "_qs
           + (known.isEmpty() ? u"(none yet)"_qs : known.join(u"; "_qs)) + u"\n• \"synopsis\": ≤80 words, "_qs
           + targetName
           + u", cumulative plot/argument up to and including this passage — rewrite the previous synopsis extended "
             u"with this passage, do not just append.\n"_qs
             u"• Output strictly the JSON object. No markdown fences, no commentary."_qs;
}

QString bookkeeperUserMessage(const BookContext& context, const QString& sourcePassage, const QString& translation)
{
    // Source and translation are each cut to 4000 graphemes, which bounds the request; terms found
    // only beyond the cut are not seen by the model.
    return u"PREVIOUS SYNOPSIS:\n"_qs + (context.synopsis.isEmpty() ? u"(none yet)"_qs : context.synopsis)
           + u"\n\nSOURCE PASSAGE:\n"_qs + leadingGraphemes(sourcePassage, 4000) + u"\n\nTRANSLATION:\n"_qs
           + leadingGraphemes(translation, 4000);
}

BookContext applyBookkeeperReply(BookContext context, const QString& reply)
{
    if (reply.trimmed().isEmpty())
        return context;
    QString unfenced = reply;
    // The longer fence goes first: removing the bare one before it would leave the word "json" in
    // the text.
    unfenced.remove(u"```json"_qs);
    unfenced.remove(u"```"_qs);
    const std::optional<QJsonObject> object = jsonObjectInReply(unfenced);
    if (!object)
        return context;
    // Terms and synopsis are taken independently, so a reply with only one of them still updates
    // that one.
    if (const auto terms = termPairs(*object))
        context.addGlossary(*terms);
    const QJsonValue synopsis = object->value(u"synopsis"_qs);
    // A missing, non-string or blank synopsis keeps the previous one.
    if (synopsis.isString()) {
        const QString trimmed = synopsis.toString().trimmed();
        if (!trimmed.isEmpty())
            context.synopsis = leadingGraphemes(trimmed, 900);
    }
    return context;
}

BookContext updateBookMemory(const BookContext& context, const QString& sourcePassage, const QString& translation,
                             const QString& sourceName, const QString& targetName, const Server& server, int numCtx,
                             const ActivityCallback& onActivity, std::stop_token token)
{
    const QString system = bookkeeperSystemPrompt(context, sourceName, targetName);
    const QString user = bookkeeperUserMessage(context, sourcePassage, translation);
    const qsizetype sent = graphemeCount(user);
    QString reply;
    try {
        reply = chat(system, user, server, false, 0.0, numCtx, 1024, onActivity, {}, token);
    } catch (...) {
        // This also catches a cancellation, so a stop looks like an unchanged context and the
        // caller has to check its own token.
        logChatFailure(numCtx, sent, std::current_exception());
        return context;
    }
    logChatReply(numCtx, sent, reply, token.stop_requested());
    return applyBookkeeperReply(context, reply);
}

} // namespace qm::TranslationEngine
