// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/prompt/UntrustedText.h"

#include <QRegularExpression>

namespace qm::UntrustedText {
namespace {

// Replaces the first character of every match with "‹".
void defuseOpenings(QString& text, const QRegularExpression& pattern)
{
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    // All positions are gathered before the first write, so the text does not change under the
    // iterator. One character replaces one, which keeps the later positions valid.
    std::vector<qsizetype> starts;
    while (matches.hasNext())
        starts.push_back(matches.next().capturedStart());
    for (const qsizetype start : starts)
        text[start] = u'‹';
}

} // namespace

QString defuse(const QString& text)
{
    // The closing form matches too: "</ Untrusted_x>" becomes "‹/ Untrusted_x>", its letter case
    // and spacing kept.
    static const QRegularExpression blockTag(u"<\\s*/?\\s*untrusted_"_qs, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression marker(u"\\[\\s*QM-CIT\\s*:"_qs, QRegularExpression::CaseInsensitiveOption);
    QString defused = text;
    defuseOpenings(defused, blockTag);
    defuseOpenings(defused, marker);
    // Matches do not overlap, so "<<<<" becomes "‹‹‹<".
    defused.replace(u"<<<"_qs, u"‹‹‹"_qs);
    defused.replace(u">>>"_qs, u"›››"_qs);
    return defused;
}

QString escapeAttribute(const QString& text)
{
    // Each replacement is one character for one, so the value keeps its length.
    QString escaped = text;
    escaped.replace(u'<', u'‹');
    escaped.replace(u'>', u'›');
    escaped.replace(u'"', u'′');
    escaped.replace(u'\n', u' ');
    return escaped;
}

} // namespace qm::UntrustedText
