// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/SearchText.h"

#include "base/text/Graphemes.h"
#include "library/internal/AsciiTokens.h"

#include <QRegularExpression>

namespace qm {
namespace {

QString foldForSearch(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    // ASCII is put in small letters here, as toLower() would: a text of
    // ASCII alone, as English mostly is, needs no second pass.
    bool ascii = true;
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const char32_t scalar = decomposed.at(i).isHighSurrogate() && i + 1 < decomposed.size()
            ? QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1))
            : decomposed.at(i).unicode();
        const qsizetype width = scalar > 0xFFFF ? 2 : 1;
        // Appended in place: a piece made of each character was most of
        // the cost of folding a long text.
        if (scalar < 0x80)
            folded.append(QChar(char16_t(scalar >= u'A' && scalar <= u'Z' ? scalar + (u'a' - u'A') : scalar)));
        else if (QChar::category(scalar) != QChar::Mark_NonSpacing) {
            folded.append(decomposed.constData() + i, width);
            ascii = false;
        }
        i += width - 1;
    }
    return ascii ? folded : folded.toLower();
}

bool startsWithNumber(QStringView piece)
{
    const char32_t scalar = piece.size() > 1 && piece.at(0).isHighSurrogate()
        ? QChar::surrogateToUcs4(piece.at(0), piece.at(1))
        : piece.at(0).unicode();
    return QChar::isNumber(scalar);
}

bool isAllNumbers(QStringView piece)
{
    for (qsizetype i = 0; i < piece.size(); ++i) {
        char32_t scalar = piece.at(i).unicode();
        if (piece.at(i).isHighSurrogate() && i + 1 < piece.size()) {
            scalar = QChar::surrogateToUcs4(piece.at(i), piece.at(i + 1));
            ++i;
        }
        if (!QChar::isNumber(scalar) && QChar::category(scalar) != QChar::Mark_NonSpacing
            && QChar::category(scalar) != QChar::Mark_SpacingCombining
            && QChar::category(scalar) != QChar::Mark_Enclosing)
            return false;
    }
    return true;
}

// Whether a piece between separators is a token: two characters or more,
// or a number. Two ASCII units are two characters whatever follows them (a
// mark joins the unit before it only), which spares most pieces the walk of
// their characters.
bool isToken(QStringView piece)
{
    if (piece.isEmpty())
        return false;
    if (piece.size() >= 2 && piece.at(0).unicode() < 0x80 && piece.at(1).unicode() < 0x80)
        return true;
    return graphemeCount(piece) >= 2 || startsWithNumber(piece);
}

} // namespace

void forEachToken(const QString& text, const std::function<void(QStringView token)>& take)
{
    if (library::isAsciiText(text)) {
        library::forEachAsciiToken(text, take);
        return;
    }
    const QString folded = foldForSearch(text);
    qsizetype pieceStart = 0;
    bool inPiece = false;
    for (qsizetype i = 0; i < folded.size(); ++i) {
        char32_t scalar = folded.at(i).unicode();
        qsizetype width = 1;
        if (folded.at(i).isHighSurrogate() && i + 1 < folded.size()) {
            scalar = QChar::surrogateToUcs4(folded.at(i), folded.at(i + 1));
            width = 2;
        }
        // A spacing or enclosing mark stays with the letter it belongs to, as
        // both are one character to the reader. ASCII has no marks, and its
        // letters and digits are told without the character tables.
        bool belongs = false;
        if (scalar < 0x80) {
            belongs = (scalar >= u'a' && scalar <= u'z') || (scalar >= u'A' && scalar <= u'Z')
                || (scalar >= u'0' && scalar <= u'9');
        } else {
            const QChar::Category category = QChar::category(scalar);
            belongs = QChar::isLetterOrNumber(scalar)
                || (inPiece && (category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing));
        }
        if (belongs && !inPiece) {
            pieceStart = i;
            inPiece = true;
        } else if (!belongs && inPiece) {
            if (const QStringView piece = QStringView(folded).mid(pieceStart, i - pieceStart); isToken(piece))
                take(piece);
            inPiece = false;
        }
        i += width - 1;
    }
    if (const QStringView piece = inPiece ? QStringView(folded).mid(pieceStart) : QStringView(); isToken(piece))
        take(piece);
}

QStringList tokenize(const QString& text)
{
    QStringList tokens;
    forEachToken(text, [&](QStringView token) { tokens.append(token.toString()); });
    return tokens;
}

QSet<QString> queryTerms(const QString& text)
{
    QSet<QString> terms;
    for (const QString& token : tokenize(text)) {
        if (graphemeCount(token) <= 2 && !isAllNumbers(token))
            continue;
        QString term = token.toLower();
        if (graphemeCount(term) >= 7)
            term = leadingGraphemes(term, 6);
        if (!searchStopwords().contains(term))
            terms.insert(term);
    }
    return terms;
}

const QSet<QString>& searchStopwords()
{
    static const QSet<QString> words = {
        // English
        QStringLiteral("and"), QStringLiteral("are"), QStringLiteral("for"), QStringLiteral("from"),
        QStringLiteral("how"), QStringLiteral("into"), QStringLiteral("that"), QStringLiteral("the"),
        QStringLiteral("this"), QStringLiteral("was"), QStringLiteral("were"), QStringLiteral("what"),
        QStringLiteral("when"), QStringLiteral("where"), QStringLiteral("which"), QStringLiteral("with"),
        // Russian
        QStringLiteral("без"), QStringLiteral("был"), QStringLiteral("была"), QStringLiteral("были"),
        QStringLiteral("для"), QStringLiteral("его"), QStringLiteral("или"), QStringLiteral("как"),
        QStringLiteral("когда"), QStringLiteral("котор"), QStringLiteral("она"), QStringLiteral("они"),
        QStringLiteral("про"), QStringLiteral("что"), QStringLiteral("это"), QStringLiteral("этот"),
        QStringLiteral("эта"),
        // Spanish
        QStringLiteral("con"), QStringLiteral("como"), QStringLiteral("cual"), QStringLiteral("cuando"),
        QStringLiteral("donde"), QStringLiteral("para"), QStringLiteral("por"), QStringLiteral("que"),
        QStringLiteral("una"), QStringLiteral("uno"),
    };
    return words;
}

QString makeSnippet(const QString& text, qsizetype limit)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    const QString collapsed = text.split(whitespace, Qt::SkipEmptyParts).join(QLatin1Char(' '));
    if (graphemeCount(collapsed) <= limit)
        return collapsed;
    QString cut = leadingGraphemes(collapsed, limit);
    while (!cut.isEmpty() && (cut.back() == QLatin1Char(' ') || cut.back() == QLatin1Char('\t')))
        cut.chop(1);
    return cut + QChar(0x2026);
}

} // namespace qm
