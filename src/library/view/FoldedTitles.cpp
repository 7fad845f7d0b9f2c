// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/FoldedTitles.h"

#include "library/internal/FoldedGrams.h"

#include <algorithm>

#include <string.h>

namespace qm {

namespace {

// Appends the text's folded bytes (library::foldedBytes). Most titles are
// ASCII, whose composition is themselves and whose folding is to small
// letters: those are appended byte by byte, without the three copies the
// general folding makes of each.
void appendFolded(QByteArray& folded, const QString& text)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    if (std::all_of(units, units + size, [](char16_t unit) { return unit < 0x80; })) {
        for (qsizetype i = 0; i < size; ++i)
            folded += char(units[i] >= u'A' && units[i] <= u'Z' ? units[i] + (u'a' - u'A') : units[i]);
        return;
    }
    folded += library::foldedBytes(text);
}

} // namespace

FoldedTitles::FoldedTitles(const std::vector<HistoryItem>& items)
{
    m_itemStart.reserve(items.size() + 1);
    for (const HistoryItem& item : items) {
        m_itemStart.push_back(m_folded.size());
        appendFolded(m_folded, item.sourceName);
        m_folded += '\0';
        if (item.folderName)
            appendFolded(m_folded, *item.folderName);
        m_folded += '\0';
    }
    m_itemStart.push_back(m_folded.size());
}

std::optional<std::vector<bool>> FoldedTitles::holding(const QString& query) const
{
    const std::optional<QByteArray> needle = library::foldedNeedle(query);
    // A needle without a NUL never runs over the end of a title or a folder.
    if (!needle || needle->contains('\0'))
        return std::nullopt;
    std::vector<bool> held(m_itemStart.size() - 1, false);
    if (needle->isEmpty()) {
        std::fill(held.begin(), held.end(), true);
        return held;
    }
    // The hits come in order: the item they fall in moves forward only, and
    // the search goes on from the end of the item a hit was found in.
    const char* bytes = m_folded.constData();
    const qsizetype size = m_folded.size();
    std::size_t item = 0;
    qsizetype from = 0;
    while (from < size) {
        const void* hit = memmem(bytes + from, std::size_t(size - from), needle->constData(), std::size_t(needle->size()));
        if (!hit)
            break;
        const qsizetype at = static_cast<const char*>(hit) - bytes;
        while (m_itemStart[item + 1] <= at)
            ++item;
        held[item] = true;
        from = m_itemStart[item + 1];
    }
    return held;
}

} // namespace qm
