// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/output/DictationCleanup.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace qm {

namespace {

// Cleans up dictated text by fixed rules in a fixed order: fillers go first, then spacing is
// normalised, sentences are capitalised and a closing full stop is added. The order matters, since
// removal leaves gaps that the spacing step closes, and capitalising looks for the spaces that
// step inserts. The filler patterns are built on first use and shared by later calls. The option
// below lets classes such as \s follow Unicode.
constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;

// Sounds that are never words of the sentence.
const QStringList& hesitationSounds()
{
    static const QStringList sounds{
        u"um"_qs, u"uh"_qs, u"er"_qs, u"ah"_qs, u"hmm"_qs, u"huh"_qs, u"so um"_qs, u"so uh"_qs,
        u"э"_qs,  u"ээ"_qs, u"эээ"_qs, u"мм"_qs, u"ммм"_qs,
    };
    return sounds;
}

// Words that are fillers only in passing ("like, …"), and real words otherwise.
const QStringList& fillerPhrases()
{
    static const QStringList phrases{
        u"like"_qs,      u"you know"_qs, u"i mean"_qs,  u"basically"_qs, u"literally"_qs, u"sort of"_qs,
        u"kind of"_qs,   u"actually"_qs, u"right"_qs,   u"okay so"_qs,   u"ну"_qs,        u"как бы"_qs,
        u"типа"_qs,      u"это самое"_qs, u"значит"_qs, u"короче"_qs,    u"вот"_qs,       u"в общем"_qs,
    };
    return phrases;
}

// One pattern per entry, longest entries first so "so um" goes before "um".
std::vector<QRegularExpression> buildFillerPatterns()
{
    struct Entry {
        QString text;
        bool hesitation;
    };
    std::vector<Entry> entries;
    for (const QString& sound : hesitationSounds())
        entries.push_back({sound, true});
    for (const QString& phrase : fillerPhrases())
        entries.push_back({phrase, false});
    std::stable_sort(entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b) { return a.text.size() > b.text.size(); });

    std::vector<QRegularExpression> patterns;
    for (const Entry& entry : entries) {
        // The neighbours are tested without being consumed, and letters of any script count: "um"
        // is left alone in "album" and in "umbrella".
        const QString word = QStringLiteral("(?<![\\p{L}\\p{N}])") + QRegularExpression::escape(entry.text)
            + QStringLiteral("(?![\\p{L}\\p{N}])");
        // A hesitation goes with or without a comma: "Well, um, yes" becomes "Well, yes". Other
        // fillers need the comma: "like, maybe" loses "like, ", while "like this" stays.
        const QString tail = entry.hesitation ? QStringLiteral("[,\\s]*") : QStringLiteral("\\s*,[,\\s]*");
        QRegularExpression pattern(word + tail, QRegularExpression::CaseInsensitiveOption | unicode);
        if (pattern.isValid())
            patterns.push_back(std::move(pattern));
    }
    return patterns;
}

bool isSentenceEnd(QChar character)
{
    return character == u'.' || character == u'!' || character == u'?';
}

bool isClosingMark(QChar character)
{
    // The ellipsis closes a text, so no full stop is added after it, but it does not end a
    // sentence for capitalisation.
    return isSentenceEnd(character) || character == QChar(0x2026);
}

} // namespace

QString removeFillerWords(const QString& text)
{
    static const std::vector<QRegularExpression> patterns = buildFillerPatterns();
    QString result = text;
    // Each pattern works on what the earlier ones left, which is what gives the longest-first
    // order its effect.
    for (const QRegularExpression& pattern : patterns)
        result.remove(pattern);
    return result;
}

QString fixPunctuationSpacing(const QString& text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), unicode);
    static const QRegularExpression spaceBeforeMark(QStringLiteral("\\s+([,.!?;:])"), unicode);
    // Only a letter after the mark calls for a space, so "3.5" and "10:30" stay whole.
    static const QRegularExpression markBeforeLetter(QStringLiteral("([,.!?;:])(\\p{L})"), unicode);
    QString result = text;
    // Each step builds on the one before: "Hi  ,there" becomes "Hi ,there", then "Hi,there", then
    // "Hi, there".
    result.replace(whiteSpace, QStringLiteral(" "));
    result.replace(spaceBeforeMark, QStringLiteral("\\1"));
    result.replace(markBeforeLetter, QStringLiteral("\\1 \\2"));
    return result.trimmed();
}

QString capitalizeSentenceStarts(const QString& text)
{
    QString result = text;
    bool capitalizeNext = true;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar character = result[i];
        // Other characters leave the flag set, so an opening quotation mark is passed over and the
        // letter after it is raised.
        if (capitalizeNext && character.isLetter()) {
            // The conversion is one character for one, so the length and the index stay valid.
            result[i] = character.toUpper();
            capitalizeNext = false;
        } else if (isSentenceEnd(character) && i + 1 < result.size() && result[i + 1].isSpace()) {
            // Only a mark followed by a space ends a sentence: the one inside
            // "3.5 kg" or "e.g" does not.
            capitalizeNext = true;
        }
    }
    return result;
}

QString cleanUpDictatedText(const QString& text, bool removeFillers, bool capitalizeSentences, bool fixPunctuation)
{
    QString result = text.trimmed();
    if (result.isEmpty())
        return result;
    if (removeFillers)
        result = removeFillerWords(result);
    // Runs whatever the options say.
    result = fixPunctuationSpacing(result);
    // Needs the spacing done first: "yes.no" has become "yes. no" by now and turns into "Yes. No".
    if (capitalizeSentences)
        result = capitalizeSentenceStarts(result);
    // Removing fillers can leave nothing, as with "um" alone; the emptiness test keeps back() from
    // being called on an empty string.
    if (fixPunctuation && !result.isEmpty() && !isClosingMark(result.back()))
        result += QLatin1Char('.');
    return result;
}

} // namespace qm
