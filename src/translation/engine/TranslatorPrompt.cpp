// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/TranslatorPrompt.h"

#include "base/CancellationError.h"
#include "base/text/GraphemeText.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "translation/engine/EngineError.h"
#include "translation/engine/LatinTokens.h"
#include "translation/engine/TokenBudgets.h"

namespace qm::TranslationEngine {
namespace {

// Builds the system prompt for one passage and sends that passage to the model once.
// translateOnce() first refuses text that fails the language check, then masks Latin tokens if the
// source is not in Latin script, assembles the prompt, calls chat() and puts the tokens back into
// the reply. The prompt functions only build strings from their arguments, in a fixed order:
// general rules, style, earlier context, following text, placeholder rule. Both outcomes of
// chat(), a reply or an exception, are logged before they are passed on.
QString quotedBlock(const QString& lead, const QString& body)
{
    return lead + body + u"\n\"\"\""_qs;
}

} // namespace

double styleTemperature(Style style)
{
    switch (style) {
    case Style::literary: return 0.35;
    case Style::natural: return 0.1;
    case Style::literal: return 0.0;
    }
    // Reached only by a value outside the three cases, which then gets the same temperature as
    // natural.
    return 0.1;
}

QString styleBlock(Style style)
{
    switch (style) {
    case Style::literary:
        return u"Style: literary / artistic.\n• Prioritise beautiful, natural target-language flow over literal "
               u"word-mapping.\n• Rework sentence order when the target language reads better that way.\n• Localise "
               u"idioms, metaphors and cultural references when a natural equivalent exists.\n• Choose elegant, "
               u"context-appropriate vocabulary; vary repetition when the source does.\n• Keep the author's voice, "
               u"register and emotional tone."_qs;
    case Style::natural:
        return u"Style: natural / close-to-source.\n• Stay close to the source's meaning, structure and sentence "
               u"boundaries.\n• Produce idiomatic, grammatically correct target-language text — not word-for-word.\n"
               u"• Keep lexical choices conservative: don't rewrite, don't embellish, don't compress.\n• Preserve "
               u"register (formal / informal / technical) exactly as the source has it."_qs;
    case Style::literal:
        return u"Style: literal / word-for-word.\n• Translate as word-for-word as possible while still producing "
               u"grammatical text.\n• Preserve source sentence order, clause structure and punctuation.\n• Do NOT "
               u"localise idioms — translate their literal meaning.\n• Prefer the most direct lexical equivalent, "
               u"even if it reads stiffly.\n• Do not smooth, reword or \"improve\" the source."_qs;
    }
    return QString();
}

QString bookContextBlock(const BookContext& context)
{
    // Each part is optional and the parts present are joined by a blank line, so a memory holding
    // only a synopsis gives one block without stray gaps.
    QStringList blocks;
    if (!context.glossary.empty()) {
        QStringList lines;
        for (const auto& [source, rendering] : context.glossary)
            lines.append(u"  "_qs + source + u" → "_qs + rendering);
        blocks.append(u"GLOSSARY — these names/terms were already translated earlier in this same book. You MUST "
                      u"reuse EXACTLY these renderings for consistency, never invent a new variant:\n"_qs
                      + lines.join(u'\n'));
    }
    if (!context.synopsis.isEmpty())
        blocks.append(u"STORY SO FAR (for coherence, do not translate this):\n"_qs + context.synopsis);
    // Only the end of the tail is quoted, capped at 800, because that is the text the new passage
    // follows on from. The lead opens the triple quotes and quotedBlock() closes them.
    if (!context.previousTail.isEmpty())
        blocks.append(quotedBlock(u"The previous translated passage ended with:\n\"\"\"\n"_qs,
                                  GraphemeText(context.previousTail).last(800)));
    if (blocks.isEmpty())
        return QString();
    // The style text before this block ends without a line break, so the blank line that separates
    // them has to come from here.
    return u"\n\n"_qs + blocks.join(u"\n\n"_qs);
}

QString translatorSystemPrompt(const TranslatorPromptParts& p)
{
    const QString& src = p.sourceName;
    const QString& tgt = p.targetName;
    QString prompt;
    // The switch goes on a line of its own ahead of all other text; a rule further down repeats
    // the request in words.
    if (p.thinkingOff)
        prompt += u"/no_think\n"_qs;
    prompt += u"You are a professional translator. Translate from "_qs + src + u" to "_qs + tgt
              + u".\nGeneral rules:\n• Translate EVERY word into "_qs + tgt
              + u", including loanwords, foreign-origin and uncommon words (e.g. \"clientele\", \"milieu\", \"de "
                u"facto\") — render them with their natural "_qs
              + tgt + u" equivalent. Do NOT leave an ordinary word in "_qs + src
              + u".\n• Keep in the ORIGINAL language ONLY: names of people, places, organizations and brands; URLs; "
                u"code; and numbers/placeholders. Everything else must be translated.\n• Preserve Markdown / HTML "
                u"formatting verbatim when present.\n• Do NOT add explanations, notes or prefaces."_qs;
    if (p.thinkingOff)
        prompt += u"\n• Do NOT include <think> blocks or reasoning — output the translation only."_qs;
    prompt += u"\n• Translate ONLY the given text. Never append anything that isn't in the source — no \"to be "
              u"continued\", \"thanks for watching\", sign-offs, subtitle credits, or filler.\n• Output the "
              u"translation only, nothing else.\n\n"_qs;
    prompt += styleBlock(p.style);
    // The two sources of earlier context exclude each other: a book context that is set, even one
    // that holds nothing and adds no text, keeps `previous` out of the prompt.
    if (p.bookContext) {
        prompt += bookContextBlock(*p.bookContext);
    } else if (p.previous && !p.previous->isEmpty()) {
        prompt += quotedBlock(u"\n\nFor stylistic consistency, the previous translated paragraph was:\n\"\"\"\n"_qs,
                              GraphemeText(*p.previous).last(800));
    }
    // Taken from the start of the following text, the part nearest to the passage, and capped at
    // 300. The lead says not to translate it, since it is source text just like the passage
    // itself.
    if (p.following && !p.following->isEmpty())
        prompt += quotedBlock(u"\n\nFor context only (do NOT translate it here): the source text CONTINUES after "
                              u"this passage with:\n\"\"\"\n"_qs,
                              leadingGraphemes(*p.following, 300));
    // Added only when something was masked. Restoring the tokens relies on the placeholders coming
    // back unaltered.
    if (p.masked)
        prompt += u"\n\nIMPORTANT: Tokens like 〘0〙, 〘1〙 are placeholders — keep them EXACTLY as-is in your "
                  u"translation. Never alter, expand, translate or re-format them."_qs;
    return prompt;
}

void logChatReply(int numCtx, qsizetype sentCharacters, const QString& reply, bool cancelled)
{
    QuillmarshLog::translate.info(u"chat numCtx=%1 in=%2ch out=%3ch empty=%4 cancelled=%5"_qs.arg(
        QString::number(numCtx), QString::number(sentCharacters), QString::number(graphemeCount(reply)),
        reply.trimmed().isEmpty() ? u"true"_qs : u"false"_qs, cancelled ? u"true"_qs : u"false"_qs));
}

void logChatFailure(int numCtx, qsizetype sentCharacters, const std::exception_ptr& error)
{
    // The arg() overload for several strings fills all markers in one pass, so a "%1" inside the
    // error text is printed as it stands.
    QuillmarshLog::translate.info(u"chat THREW numCtx=%1 in=%2ch err=%3"_qs.arg(
        QString::number(numCtx), QString::number(sentCharacters), errorDescription(error)));
}

QString translateOnce(const PieceRequest& r, std::stop_token token)
{
    // Checked before a prompt is built or a request made, so a refused passage costs no model
    // call. The message dereferences r.source, so this branch relies on the check being true only
    // when a source is set.
    if (isSourceLanguageMismatch(r.text, r.source, r.target))
        throw EngineError(localizedFromDefaults(u"Source-language mismatch: this chunk is overwhelmingly %1 text "
                                                u"although the selected source is %2. Refusing to translate it "
                                                u"twice."_qs)
                              .arg(languageName(r.target), languageName(*r.source)),
                          EngineError::Kind::languageMismatch);
    // Stays empty when no source is given and when it is "auto" in whatever case or outer spacing:
    // " Auto " gives none, while " RU " gives "ru".
    std::optional<QString> sourceCode;
    if (r.source) {
        const QString code = r.source->trimmed().toLower();
        if (code != u"auto"_qs)
            sourceCode = code;
    }
    TranslatorPromptParts parts;
    // Without a code the prompt reads "Translate from the source language to …", which leaves the
    // detection to the model.
    parts.sourceName = sourceCode ? languageName(*sourceCode) : u"the source language"_qs;
    parts.targetName = languageName(r.target);
    // True only for a thinking model whose caller did not ask for thinking; for other models
    // neither the no-think line nor the rule about reasoning is sent.
    parts.thinkingOff = isThinkingModel(r.server) && !r.thinking;
    parts.style = r.style;
    parts.bookContext = r.bookContext;
    parts.previous = r.previous;
    parts.following = r.following;

    // Starts as the plain text with no tokens, so the steps below are the same whether or not
    // masking takes place.
    ProtectedText sent{r.text, {}};
    if (SettingsKeys::preserveCodeSwitching.read() && !isLatinScript(sourceCode, r.text))
        sent = protectLatinTokens(r.text);
    // Has to be set before the prompt is built, or the placeholder rule would be missing from it.
    // It depends on the tokens found, so a non-Latin source without such tokens gives false.
    parts.masked = !sent.tokens.isEmpty();
    const QString system = translatorSystemPrompt(parts);
    // Measured on the masked text, since that is what the model receives.
    const int budget = outputTokenBudget(sent.masked, r.target);

    // Stays empty when the caller wants no partials. Otherwise the lambda refers to `r` and `sent`
    // in this stack frame, so it must not be called once this function has returned.
    PartialCallback partial;
    if (r.onPartial)
        partial = [&](const QString& text) { r.onPartial(restoreLatinTokens(text, sent.tokens)); };
    const qsizetype sentCharacters = graphemeCount(sent.masked);
    QString reply;
    // The failure is logged here and the same exception rethrown, so the caller can still act on
    // its type.
    try {
        reply = chat(system, sent.masked, r.server, r.thinking, styleTemperature(r.style), r.numCtx, budget,
                     r.onActivity, partial, token);
    } catch (...) {
        logChatFailure(r.numCtx, sentCharacters, std::current_exception());
        throw;
    }
    // Read once, so the log line and the check below agree even if a stop is requested between
    // them.
    const bool cancelled = token.stop_requested();
    logChatReply(r.numCtx, sentCharacters, reply, cancelled);
    // A blank reply is an error only if nobody asked to stop. After a stop, whatever text arrived
    // is returned, possibly none, so the caller must look at its token before taking the result as
    // complete.
    if (reply.trimmed().isEmpty() && !cancelled)
        throw EngineError(localizedFromDefaults(u"empty model response"_qs), EngineError::Kind::permanent);
    return restoreLatinTokens(reply, sent.tokens);
}

} // namespace qm::TranslationEngine
