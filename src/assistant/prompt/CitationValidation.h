// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/AssistantRAGCitation.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// The check of an answer's citation markers ("[QM-CIT:" id "]") against the
// citations its prompt offered, and of every claim sentence against the saved
// excerpts of what it cites. Pure text functions; nothing fails.
namespace qm::CitationValidation {

using Allowlist = std::map<QString, AssistantRAGCitation>;

struct CitationValidationResult {
    QString text; // markers not on the allowlist removed, spaces before punctuation mended, trimmed
    std::vector<AssistantRAGCitation> citations; // allowlisted, each once, in order of first marker
    QStringList unknownIDs;                      // not allowlisted, each once, in order
    int markerCount = 0;                         // every marker as received
    int unsupportedClaimCount = 0;               // claims of the answer as received
};

CitationValidationResult validateCitationMarkers(const QString& answer, const Allowlist& allowlist);

// The claim sentences of a whole answer, line by line (headings, the
// "Sources:" heading line and sentences of fewer than two letters or digits
// give none; the sources listed under that heading are claims like any
// other). A line is cut after a run of "!", "?", "…" or full stops before
// white space or at its end, but after a single full stop only before an
// upper-case letter, so numbers, abbreviations and file names stay inside
// their sentence and no text of a line is left out of every claim.
QStringList citationClaims(const QString& answer);
QStringList citationClaimsOfLine(const QString& line);
bool isClaimSupported(const QString& claim, const Allowlist& allowlist);
QSet<QString> numericTokens(const QString& text);
QSet<QString> contentWords(const QString& text);
// The letters, marks and numbers of the text, in order.
QString alphanumericsOnly(const QString& text);

} // namespace qm::CitationValidation
