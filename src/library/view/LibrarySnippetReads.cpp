// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibrarySnippetReads.h"

#include "library/HistoryItemFile.h"

namespace qm {

// Keeps one snippet per item id and fills the gaps through a single background reader. snippetOf()
// answers from m_read or queues a read; the worker passes its result to m_deliver, and take()
// stores it. The worker touches neither m_read nor m_beingRead, so neither has a lock.
LibrarySnippetReads::LibrarySnippetReads(Deliver deliver)
    : m_deliver(std::move(deliver))
{
    m_reader.setMaxThreadCount(1);
}

LibrarySnippetReads::~LibrarySnippetReads()
{
    m_reader.waitForDone();
}

std::optional<StyledSnippet> LibrarySnippetReads::snippetOf(
    const HistoryItem& item, const QString& directory, const QString& query)
{
    const auto found = m_read.constFind(item.id);
    // A kept entry without a snippet is an answer too, and stops the text from being read again.
    if (found != m_read.constEnd() && found->outline == item.outline)
        return found->snippet;
    if (m_beingRead.contains(item.id))
        return std::nullopt;
    m_beingRead.insert(item.id);
    m_reader.start([this, directory, item, query] {
        const HistoryItem whole = historyfile::withBody(directory, item);
        m_deliver(item.id, query, Snippet{item.outline, whole.hasBody() ? styledSnippet(whole, query) : std::nullopt});
    });
    return std::nullopt;
}

bool LibrarySnippetReads::take(const QUuid& id, bool forCurrentQuery, Snippet snippet)
{
    // Returning before the remove matters: after clear(), the same id may already be marked for
    // the new query's read.
    if (!forCurrentQuery)
        return false;
    m_beingRead.remove(id);
    m_read.insert(id, std::move(snippet));
    return true;
}

void LibrarySnippetReads::addMatched(const MatchedSnippets& matched, const std::vector<HistoryItem>& items)
{
    for (auto each = matched.cbegin(); each != matched.cend(); ++each) {
        const std::size_t position = each->position;
        // The id check drops a snippet whose position now holds another item.
        if (position < items.size() && items[position].id == each.key())
            m_read.insert(each.key(), Snippet{items[position].outline, each->snippet});
    }
}

void LibrarySnippetReads::clear()
{
    m_read.clear();
    m_beingRead.clear();
}

void LibrarySnippetReads::waitForDone()
{
    m_reader.waitForDone();
}

} // namespace qm
