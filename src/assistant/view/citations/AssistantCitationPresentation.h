// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantCitationSourceInputs.h"
#include "AssistantCitationSourceState.h"
#include "CitedFileVerdict.h"
#include "library/AssistantRAGCitation.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace qm {

// What a citation chip and its inspector show: the stored citation, its
// cleaned name, its trimmed excerpt, its source's state and whether it may be
// opened. Identified by the citation's id.
struct AssistantCitationPresentation {
    AssistantRAGCitation citation;
    QString sourceName;
    QString excerpt;
    AssistantCitationSourceState state = AssistantCitationSourceState::savedExcerpt;
    bool canOpen = false;

    const QString& id() const { return citation.id; }
};

// The files looked at off the main thread, by citation id; a citation without
// an entry has not been looked at yet.
using CitedFileVerdicts = QHash<QString, CitedFileVerdict>;

// Control and format characters and runs of white space become single spaces;
// trimmed, cut to 120 user-perceived characters; `fallback` when nothing is left.
QString citationSourceDisplayName(const QString& name, const QString& fallback);

// The standardized file URL a document citation points at: a file URL or an
// absolute path in `externalID`; anything else (web addresses, relative paths,
// other schemes) gives none.
std::optional<QUrl> citationDocumentURL(const AssistantRAGCitation& citation);

// Whether the citation's file is looked at on disk: a document, or a document
// that is also a chat attachment.
bool citationNeedsFileCheck(const AssistantRAGCitation& citation);

// The state of the cited source from the host's inputs and what the file
// check found. A document not yet looked at cannot be compared (saved
// excerpt). A document that is a chat attachment is judged by the attachment's
// digest, and when that matches, its file must have been accepted: one that
// is missing or refused (a link, a program, other content) reads as changed.
AssistantCitationSourceState citationSourceState(const AssistantRAGCitation& citation,
                                                 const AssistantCitationSourceInputs& inputs,
                                                 const CitedFileVerdicts& verdicts);

// Only an available library item, transcript or document may be opened; a
// document only once its file was accepted. An attachment never is.
bool canOpenCitationSource(const AssistantRAGCitation& citation, AssistantCitationSourceState state,
                           const CitedFileVerdicts& verdicts);

// One presentation per citation, in order, nothing merged or dropped.
std::vector<AssistantCitationPresentation> citationPresentations(const std::vector<AssistantRAGCitation>& citations,
                                                                 const AssistantCitationSourceInputs& inputs,
                                                                 const CitedFileVerdicts& verdicts);

} // namespace qm
