// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/GlossaryPrescan.h"

#include "base/text/Graphemes.h"
#include "translation/engine/ChatProtocol.h"
#include "translation/engine/JsonReply.h"
#include "translation/engine/TokenBudgets.h"
#include "translation/engine/TranslatorPrompt.h"

#include <algorithm>

namespace qm::TranslationEngine {
namespace {

// Finds frequent capitalised words in a work and asks the model once how to render those that are
// proper nouns. glossaryCandidates walks the text, passing finished words to countCapitalisedWord
// and filtering the counts with isNameCandidate. prescanGlossary then sends the list, reads the
// JSON reply and returns the usable pairs. The glossary is optional to the caller, so a failed
// request or an unreadable reply gives an empty list.
constexpr qsizetype scannedCharacters = 600000;
constexpr int maximumCandidates = 40;

bool isSentenceStartMark(QChar mark, bool lineFeedCounts)
{
    return mark == u'.' || mark == u'!' || mark == u'?' || mark == QChar(0x2026) || mark == QChar(0x00AB)
           || mark == u'"' || (lineFeedCounts && mark == u'\n');
}

} // namespace

void countCapitalisedWord(QString& word, std::map<QString, int>& counts, QChar mark, std::set<QString>& midSentence)
{
    // Words in scripts without upper case fail this test, so a text written only in such a script
    // yields no candidates and no request.
    if (graphemeCount(word, 3) >= 3 && !word.isEmpty() && word[0].isUpper()) {
        ++counts[word];
        if (!isSentenceStartMark(mark, true))
            midSentence.insert(word);
    }
    word.clear();
}

bool isNameCandidate(const QString& word, int count, const std::set<QString>& midSentence)
{
    return count >= 3 && midSentence.count(word) > 0;
}

QStringList glossaryCandidates(const QString& input)
{
    const QString text = leadingGraphemes(input, scannedCharacters);
    std::map<QString, int> counts;
    std::set<QString> midSentence;
    QString word;
    QChar mark = u'.';
    // Going by grapheme keeps a combining accent with its letter. Any other character ends the
    // word, so "Jean-Luc" is counted as "Jean" and "Luc".
    for (const QString& character : graphemes(text)) {
        const QChar first = character[0];
        if (first.isLetter()) {
            word += character;
            continue;
        }
        if (!word.isEmpty())
            countCapitalisedWord(word, counts, mark, midSentence);
        if (first.isSpace()) {
            if (!isSentenceStartMark(mark, false))
                mark = u' ';
        } else {
            mark = first;
        }
    }
    // A text that ends in a letter has no character after it to close the last word.
    if (!word.isEmpty())
        countCapitalisedWord(word, counts, mark, midSentence);
    std::vector<std::pair<QString, int>> candidates;
    for (const auto& [name, count] : counts) {
        if (isNameCandidate(name, count, midSentence))
            candidates.emplace_back(name, count);
    }
    // The map yields names in sorted order and the stable sort keeps that order among equal
    // counts, so the cut at 40 picks the same names for the same text.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList names;
    for (size_t i = 0; i < candidates.size() && i < size_t(maximumCandidates); ++i)
        names.append(candidates[i].first);
    return names;
}

std::vector<std::pair<QString, QString>> prescanGlossary(const QString& text, const std::optional<QString>& source,
                                                         const QString& target, const Server& server,
                                                         std::stop_token token)
{
    const QStringList candidates = glossaryCandidates(text);
    if (candidates.isEmpty())
        return {};
    const QString src = source ? languageName(*source) : u"the source language"_qs;
    const QString tgt = languageName(target);
    const QString system = u"/no_think\nYou are preparing a translation glossary for a book ("_qs + src + u" → "_qs
                           + tgt
                           + u"). For every PROPER NOUN in the list (characters, places, organisations), give the "
                             u"rendering you will use consistently in "_qs
                           + tgt
                           + u". Skip ordinary words that are not proper nouns. Output ONLY compact JSON: "
                             u"{\"terms\":[[\"source\",\"rendering\"]]}"_qs;
    const QString user = candidates.join(u'\n');
    const int numCtx = bookNumCtx(server);
    const qsizetype sent = graphemeCount(user);
    QString reply;
    try {
        // The reply budget is twice the estimated tokens of the list, as each name comes back with
        // its rendering, and at least 256: a list of 100 tokens gets 256, one of 300 gets 600.
        reply = chat(system, user, server, false, 0.0, numCtx, std::max(256, 2 * estimateTokens(user)), {}, {},
                     token);
    } catch (...) {
        // This catches a cancellation too, so a caller that must tell a stop from an empty
        // glossary has to check its token.
        logChatFailure(numCtx, sent, std::current_exception());
        return {};
    }
    logChatReply(numCtx, sent, reply, token.stop_requested());
    if (reply.trimmed().isEmpty())
        return {};
    const std::optional<QJsonObject> object = jsonObjectInReply(reply);
    if (!object)
        return {};
    std::vector<std::pair<QString, QString>> result;
    // value_or returns the list by value, so it outlives the temporary optional for the length of
    // the loop. A reply of the wrong shape becomes an empty list.
    for (const auto& [first, second] : termPairs(*object).value_or(std::vector<std::pair<QString, QString>>{})) {
        if (!first.isEmpty() && !second.isEmpty())
            result.emplace_back(first, second);
    }
    return result;
}

} // namespace qm::TranslationEngine
