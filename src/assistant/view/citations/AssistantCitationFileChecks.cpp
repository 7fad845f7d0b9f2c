// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantCitationFileChecks.h"

#include "CitedFileCheck.h"
#include "base/WorkPool.h"

#include <QPointer>
#include <QSet>

namespace qm {

// Every check starts a new generation, forgets the verdicts of citations that left the list and
// sends the rest to the pool, first asking for an attachment's stored copy when a lookup was
// given. Results return through apply, which compares their generation with the current one, so
// only answers to the latest check touch the verdicts or the pending count.
AssistantCitationFileChecks::AssistantCitationFileChecks(CitationStoredCopyLookup storedCopy, QObject* parent)
    : QObject(parent), m_storedCopy(std::move(storedCopy))
{
}

void AssistantCitationFileChecks::check(const std::vector<AssistantRAGCitation>& citations)
{
    const quint64 generation = ++m_generation;
    QSet<QString> listed;
    for (const AssistantRAGCitation& citation : citations)
        if (citationNeedsFileCheck(citation))
            listed.insert(citation.id);
    bool forgot = false;
    for (auto it = m_verdicts.begin(); it != m_verdicts.end();) {
        if (listed.contains(it.key())) {
            ++it;
        } else {
            it = m_verdicts.erase(it);
            forgot = true;
        }
    }
    // The count can restart at zero because results of earlier generations leave apply before they
    // lower it.
    m_pending = 0;
    for (const AssistantRAGCitation& citation : citations) {
        if (!citationNeedsFileCheck(citation))
            continue;
        ++m_pending;
        if (citation.attachmentID && m_storedCopy) {
            // The answer may come after this object is gone or a newer check has begun; in both
            // cases it is dropped.
            QPointer<AssistantCitationFileChecks> self(this);
            m_storedCopy(*citation.attachmentID, [self, citation, generation](std::optional<QString> copy) {
                if (self && generation == self->m_generation)
                    self->lookAt(citation, copy, generation);
            });
        } else {
            lookAt(citation, std::nullopt, generation);
        }
    }
    if (forgot)
        emit verdictsChanged();
}

void AssistantCitationFileChecks::lookAt(const AssistantRAGCitation& citation, const std::optional<QString>& storedCopy,
                                         quint64 generation)
{
    if (!m_work)
        return;
    m_work->start(
        this, [citation, storedCopy](std::stop_token) { return checkCitationFile(citation, storedCopy); },
        [this, id = citation.id, generation](CitedFileVerdict verdict) { apply(id, verdict, generation); });
}

void AssistantCitationFileChecks::apply(const QString& citationID, const CitedFileVerdict& verdict, quint64 generation)
{
    if (generation != m_generation)
        return;
    --m_pending;
    const auto known = m_verdicts.constFind(citationID);
    // A repeated verdict lowers the count without a signal, since verdictsChanged reports findings
    // only.
    if (known != m_verdicts.constEnd() && *known == verdict)
        return;
    m_verdicts.insert(citationID, verdict);
    emit verdictsChanged();
}

} // namespace qm
