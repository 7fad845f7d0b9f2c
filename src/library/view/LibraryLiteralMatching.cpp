// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibraryLiteralMatching.h"

namespace qm {

LibrarySearchSnap LibrarySearchSnap::of(const HistoryItem& item)
{
    return {item.id, item.text, item.sourceName, item.folderName.value_or(QString())};
}

namespace {

// Decomposed marks exist only after a base letter, so text without any code
// point above Latin-1 is already composed and skips the costly normalisation.
QString composed(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return text.normalized(QString::NormalizationForm_C);
    }
    return text;
}

} // namespace

bool containsLiterally(const QString& text, const QString& query)
{
    return composed(text).contains(composed(query), Qt::CaseInsensitive);
}

QString trimmedSpacesAndTabs(const QString& text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace qm
