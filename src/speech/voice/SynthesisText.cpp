// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SynthesisText.h"

#include <QList>
#include <QRegularExpression>

#include <array>
#include <stdexcept>
#include <utility>

namespace qm {
namespace {

// Turns raw text into the tagged string that the voice's character front end reads. The language
// is checked first, so a bad code throws before any text work is done. The text then goes through
// one fixed chain: compatibility decomposition, emoji removal, symbol and phrase tables,
// punctuation and quote clean-up, white space, final stop. Each step relies on the ones before it,
// since the tables leave stray spaces and doubled quotes that later steps take out. The helpers
// share nothing but constant tables.
struct ScalarRange {
    char32_t first;
    char32_t last;
};

// Both ends of a range belong to it. Scalars between ranges are kept, such as 0x1F650 to 0x1F67F
// between the first two.
constexpr std::array<ScalarRange, 8> emojiRanges{{
    {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF},
    {0x1F700, 0x1F7FF},
    {0x1F800, 0x1F9FF},
    {0x1FA00, 0x1FAFF},
    {0x2600, 0x26FF},
    {0x2700, 0x27BF},
    {0x1F1E6, 0x1F1FF},
}};

// No replacement is itself a character replaced here, so the order is free.
const std::array<std::pair<char16_t, const char16_t*>, 17> symbolTable{{
    {u'\u2013', u"-"},  {u'\u2011', u"-"},  {u'\u2014', u"-"},  {u'_', u" "},    {u'\u201C', u"\""},
    {u'\u201D', u"\""}, {u'\u2018', u"'"},  {u'\u2019', u"'"},  {u'\u00B4', u"'"}, {u'`', u"'"},
    {u'[', u" "},       {u']', u" "},       {u'|', u" "},       {u'/', u" "},    {u'#', u" "},
    {u'\u2192', u" "},  {u'\u2190', u" "},
}};

constexpr std::array<char16_t, 5> removedCharacters{u'\u2665', u'\u2606', u'\u2661', u'\u00A9', u'\\'};

// Matching is case-sensitive, so "E.g.," stays as it is. A replacement may double a space ("e.g.,
// this" becomes "for example,  this"); the white space step in normalised() repairs that.
const std::array<std::pair<const char16_t*, const char16_t*>, 3> phraseTable{{
    {u"@", u" at "},
    {u"e.g.,", u"for example, "},
    {u"i.e.,", u"that is, "},
}};

// Applied in this order, before white space collapses (so of several spaces
// only the last one before the mark goes).
const std::array<std::pair<const char16_t*, const char16_t*>, 7> spaceBeforePunctuation{{
    {u" ,", u","}, {u" .", u"."}, {u" !", u"!"}, {u" ?", u"?"}, {u" ;", u";"}, {u" :", u":"}, {u" '", u"'"},
}};

// A text that ends in one of these gets no full stop added.
const QString closingCharacters = QStringLiteral(
    ".!?;:,'\"\u201C\u201D\u2018\u2019)]}\u2026\u3002\u300D\u300F\u3011\u3009\u300B\u203A\u00BB");

bool isEmoji(char32_t scalar)
{
    for (const ScalarRange& range : emojiRanges) {
        if (scalar >= range.first && scalar <= range.last)
            return true;
    }
    return false;
}

// Works on whole code points, because most of the emoji ranges lie above 0xFFFF, where UTF-16
// needs two code units for one character.
QString withoutEmoji(const QString& text)
{
    QList<char32_t> kept;
    for (char32_t scalar : text.toUcs4()) {
        if (!isEmoji(scalar))
            kept.append(scalar);
    }
    return QString::fromUcs4(kept.constData(), kept.size());
}

// One replace pass does not read its own output again, so four quotes become two and need a second
// pass to become one. The loop ends because each pass shortens the text, so `doubled` must be
// longer than one character.
void collapseDoubled(QString& text, const QString& doubled)
{
    const QString single = doubled.left(1);
    while (text.contains(doubled))
        text.replace(doubled, single);
}

QString normalised(const QString& input)
{
    // Decomposition comes first so that the tables see plain forms: a full-width exclamation mark
    // is already "!" here. An accented letter goes on as its base letter followed by a combining
    // mark.
    QString text = withoutEmoji(input.normalized(QString::NormalizationForm_KD));
    for (const auto& [character, replacement] : symbolTable)
        text.replace(QChar(character), QString::fromUtf16(replacement));
    for (char16_t character : removedCharacters)
        text.remove(QChar(character));
    for (const auto& [phrase, replacement] : phraseTable)
        text.replace(QString::fromUtf16(phrase), QString::fromUtf16(replacement));
    // Has to follow the symbol table, which can put a space before a mark: "[a], b" is " a , b" by
    // now and becomes " a, b".
    for (const auto& [pair, replacement] : spaceBeforePunctuation)
        text.replace(QString::fromUtf16(pair), QString::fromUtf16(replacement));
    // Curly quotes are straight by now, so a curly one next to a straight one collapses too.
    collapseDoubled(text, QStringLiteral("\"\""));
    collapseDoubled(text, QStringLiteral("''"));
    collapseDoubled(text, QStringLiteral("``"));
    static const QRegularExpression whiteSpaceRun(QStringLiteral("\\s+"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    // Line breaks are white space as well, so the result is a single line.
    text.replace(whiteSpaceRun, QStringLiteral(" "));
    // Trimming comes before the test of the last character, which would otherwise see a space. "Hi
    // [there]" ends up as "Hi there."; a text with nothing left stays empty and gets no stop.
    text = text.trimmed();
    // Every closing character lies in the basic plane, so the last code unit decides.
    if (!text.isEmpty() && !closingCharacters.contains(text.back()))
        text.append(u'.');
    return text;
}

} // namespace

const QStringList& availableVoiceLanguages()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const QStringList languages{
        QStringLiteral("en"), QStringLiteral("ko"), QStringLiteral("ja"), QStringLiteral("ar"), QStringLiteral("bg"),
        QStringLiteral("cs"), QStringLiteral("da"), QStringLiteral("de"), QStringLiteral("el"), QStringLiteral("es"),
        QStringLiteral("et"), QStringLiteral("fi"), QStringLiteral("fr"), QStringLiteral("hi"), QStringLiteral("hr"),
        QStringLiteral("hu"), QStringLiteral("id"), QStringLiteral("it"), QStringLiteral("lt"), QStringLiteral("lv"),
        QStringLiteral("nl"), QStringLiteral("pl"), QStringLiteral("pt"), QStringLiteral("ro"), QStringLiteral("ru"),
        QStringLiteral("sk"), QStringLiteral("sl"), QStringLiteral("sv"), QStringLiteral("tr"), QStringLiteral("uk"),
        QStringLiteral("vi"), QStringLiteral("na"),
    };
    return languages;
}

QString preprocessText(const QString& text, const QString& language)
{
    const QStringList& languages = availableVoiceLanguages();
    // The comparison is exact and case-sensitive: "EN" is refused.
    if (!languages.contains(language)) {
        const QString message = QStringLiteral("Invalid language: %1. Available: %2")
                                    .arg(language, languages.join(QStringLiteral(", ")));
        throw std::invalid_argument(message.toStdString());
    }
    // The two-argument form fills all the places in one pass, so a "%1" within the spoken text is
    // not taken for a placeholder.
    return QStringLiteral("<%1>%2</%1>").arg(language, normalised(text));
}

} // namespace qm
