// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchCountResult.h"
#include "research/ResearchDossier.h"
#include "research/ResearchSource.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

namespace qm::AssistantResearchTexts {

// The answers and progress lines of a chat research run, in the interface
// language (read from the user defaults), numbers in plain digits.

// The answer of an exact count: the total, how it was counted, one line per
// source that has a count, the zero note and the extraction note.
QString countResultText(const ResearchCountResult& count, const std::vector<ResearchSource>& sources);
// The answer of a finished passage collection.
QString collectionResultText(const ResearchDossier& dossier, const std::vector<ResearchSource>& sources);
// "Research complete: …" for the dossier: the first line of a collection answer.
QString collectionSummaryLine(const ResearchDossier& dossier);
// A blank line and the extraction note when a source carries import warnings;
// otherwise nothing.
QStringList extractionNoteLines(const std::vector<ResearchSource>& sources);
// The same, joined with line breaks: what a text gets appended.
QString extractionNote(const std::vector<ResearchSource>& sources);

// A text from the user's files on one line, with square brackets escaped, so
// it can neither break the answer's lines nor pose as a passage marker.
QString displaySafe(const QString& text);
// The label a source is listed by: its bibliography title, else its name.
QString sourceLabel(const ResearchSource& source);

// Elapsed time as whole minutes (not wrapped at 60) and two-digit seconds;
// a negative time reads 0:00.
QString elapsedText(std::chrono::seconds elapsed);
// "Elapsed: … · Generated characters: …".
QString elapsedLine(std::chrono::seconds elapsed, int generatedCharacters);
// "Reviewed parts: … of … · Saved passages: …" for the dossier.
QString reviewedLine(const ResearchDossier& dossier);

} // namespace qm::AssistantResearchTexts
