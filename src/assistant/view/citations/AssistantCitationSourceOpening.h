// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantCitationSourceInputs.h"
#include "CitationStoredCopyLookup.h"
#include "library/AssistantRAGCitation.h"

#include <QObject>
#include <QUuid>

#include <functional>

namespace qm {

class SourceOpener;
class WorkPool;

// The open action a host gives the citation strip. It decides the citation's
// state anew from the host's inputs and opens only an available source: a
// library item or transcript through the host's `openLibraryItem`, a document
// only once its file was looked at on a worker and accepted (the stored copy
// of an attachment, or the file itself: no link, no program, the saved
// content). Main thread; the opener is called on it. Files are looked at on
// `work`, which outlives this object.
class AssistantCitationSourceOpening : public QObject {
    Q_OBJECT
public:
    AssistantCitationSourceOpening(SourceOpener& opener, WorkPool& work, CitationStoredCopyLookup storedCopy,
                                   std::function<void(const QUuid&)> openLibraryItem, QObject* parent = nullptr);

    void open(const AssistantRAGCitation& citation, const AssistantCitationSourceInputs& inputs);

signals:
    // Whether something was handed on, once the decision is made.
    void finished(bool opened);

private:
    void openChecked(const AssistantRAGCitation& citation, const AssistantCitationSourceInputs& inputs,
                     const std::optional<QString>& storedCopy);

    SourceOpener& m_opener;
    WorkPool& m_work;
    CitationStoredCopyLookup m_storedCopy;
    std::function<void(const QUuid&)> m_openLibraryItem;
};

} // namespace qm
