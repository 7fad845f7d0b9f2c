// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/FoldedTitles.h"

#include "library/internal/FoldedGrams.h"

#include <algorithm>
#include <cstring>

#include <string.h>

namespace qm {

FoldedTitles::FoldedTitles(std::size_t expectedItems)
{
    m_itemStart.reserve(expectedItems);
    // About a title's and a folder name's bytes each, so the buffer seldom grows.
    m_folded.resize(expectedItems * 32);
}

FoldedTitles::FoldedTitles(const std::vector<HistoryItem>& items)
    : FoldedTitles(items.size())
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i + textsAhead < items.size()) {
            const HistoryItem& ahead = items[i + textsAhead];
            __builtin_prefetch(ahead.sourceName.constData());
            if (ahead.folderName)
                __builtin_prefetch(ahead.folderName->constData());
        }
        add(items[i].sourceName, items[i].folderName ? &*items[i].folderName : nullptr);
    }
}

void FoldedTitles::add(const QString& title, const QString* folder)
{
    m_itemStart.push_back(m_used);
    append(title);
    endText();
    if (folder)
        append(*folder);
    endText();
}

// The text's folded bytes (library::foldedBytes). Most titles are ASCII,
// whose composition is themselves and whose folding is to small letters:
// those are folded byte by byte as they are copied, without the three copies
// the general folding makes of each.
void FoldedTitles::append(const QString& text)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const std::size_t size = std::size_t(text.size());
    room(size);
    char* out = m_folded.data() + m_used;
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit >= 0x80) {
            appendGenerally(text);
            return;
        }
        out[i] = char(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit);
    }
    m_used += size;
}

void FoldedTitles::appendGenerally(const QString& text)
{
    const QByteArray folded = library::foldedBytes(text);
    room(std::size_t(folded.size()));
    std::memcpy(m_folded.data() + m_used, folded.constData(), std::size_t(folded.size()));
    m_used += std::size_t(folded.size());
}

void FoldedTitles::endText()
{
    room(1);
    m_folded[m_used++] = '\0';
}

void FoldedTitles::room(std::size_t more)
{
    if (m_used + more > m_folded.size())
        m_folded.resize(std::max(m_folded.size() * 2, m_used + more));
}

std::optional<std::vector<bool>> FoldedTitles::holding(const QString& query) const
{
    const std::optional<QByteArray> needle = library::foldedNeedle(query);
    // A needle without a NUL never runs over the end of a title or a folder.
    if (!needle || needle->contains('\0'))
        return std::nullopt;
    std::vector<bool> held(m_itemStart.size(), false);
    if (needle->isEmpty()) {
        std::fill(held.begin(), held.end(), true);
        return held;
    }
    // The hits come in order: the item they fall in moves forward only, and
    // the search goes on from the end of the item a hit was found in.
    const char* bytes = m_folded.data();
    const std::size_t count = m_itemStart.size();
    const auto endOf = [&](std::size_t item) { return item + 1 < count ? m_itemStart[item + 1] : m_used; };
    std::size_t item = 0;
    std::size_t from = 0;
    while (from < m_used) {
        const void* hit = memmem(bytes + from, m_used - from, needle->constData(), std::size_t(needle->size()));
        if (!hit)
            break;
        const std::size_t at = std::size_t(static_cast<const char*>(hit) - bytes);
        while (endOf(item) <= at)
            ++item;
        held[item] = true;
        from = endOf(item);
    }
    return held;
}

} // namespace qm
