// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantCitationSourceOpening.h"

#include "AssistantCitationPresentation.h"
#include "CitedFileCheck.h"
#include "SourceOpener.h"
#include "base/WorkPool.h"

#include <QPointer>

namespace qm {

// Decides whether a cited source may be opened, opens it if so and reports the result through
// `finished`. `open` settles a citation that needs no file check at once through the library
// callback. The others go to `openChecked`, directly or after the stored copy lookup has answered,
// which checks the file on the work pool and then judges the citation with that verdict.
AssistantCitationSourceOpening::AssistantCitationSourceOpening(SourceOpener& opener, WorkPool& work,
                                                               CitationStoredCopyLookup storedCopy,
                                                               std::function<void(const QUuid&)> openLibraryItem,
                                                               QObject* parent)
    : QObject(parent), m_opener(opener), m_work(work), m_storedCopy(std::move(storedCopy)),
      m_openLibraryItem(std::move(openLibraryItem))
{
}

void AssistantCitationSourceOpening::open(const AssistantRAGCitation& citation,
                                          const AssistantCitationSourceInputs& inputs)
{
    if (!citationNeedsFileCheck(citation)) {
        const AssistantCitationSourceState state = citationSourceState(citation, inputs, {});
        const bool opens = canOpenCitationSource(citation, state, {}) && m_openLibraryItem;
        if (opens)
            m_openLibraryItem(*citation.resourceID);
        emit finished(opens);
        return;
    }
    // The lookup may answer after this object is gone, so the callback holds a QPointer and drops
    // a late answer. Citation and inputs are captured by value because the caller's references
    // need not live that long.
    if (citation.attachmentID && m_storedCopy) {
        QPointer<AssistantCitationSourceOpening> self(this);
        m_storedCopy(*citation.attachmentID, [self, citation, inputs](std::optional<QString> copy) {
            if (self)
                self->openChecked(citation, inputs, copy);
        });
        return;
    }
    openChecked(citation, inputs, std::nullopt);
}

void AssistantCitationSourceOpening::openChecked(const AssistantRAGCitation& citation,
                                                 const AssistantCitationSourceInputs& inputs,
                                                 const std::optional<QString>& storedCopy)
{
    m_work.start(
        this, [citation, storedCopy](std::stop_token) { return checkCitationFile(citation, storedCopy); },
        [this, citation, inputs](CitedFileVerdict verdict) {
            // The single verdict is filed under the citation's id, which ties it to this citation
            // in the two calls below.
            const CitedFileVerdicts verdicts{{citation.id, verdict}};
            const AssistantCitationSourceState state = citationSourceState(citation, inputs, verdicts);
            // The opener runs only if the citation may be opened, and `finished(true)` also needs
            // the opener to take the file.
            const bool opens = canOpenCitationSource(citation, state, verdicts) && m_opener.openFile(verdict.path);
            emit finished(opens);
        });
}

} // namespace qm
