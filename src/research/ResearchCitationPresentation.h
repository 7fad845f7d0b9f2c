// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchDossier.h"
#include "research/ResearchEvidence.h"
#include "research/ResearchSource.h"

#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <vector>

namespace qm::ResearchCitationPresentation {

// Research answers cite passages with "[E:UUID]" markers; readers see "[1]",
// "[2]" ... in order of first appearance, linked to the passage.

struct Reference {
    qint64 number = 0;
    QUuid evidenceID;
    bool operator==(const Reference& other) const = default;
};

// One run of a styled answer. Views draw every run as plain text (never as
// rich text), underline the runs with a link and embolden the bold ones, so
// whatever markup a model or a document wrote shows as its characters.
struct StyledRun {
    QString text;
    std::optional<QUrl> link;
    bool bold = false;
    bool operator==(const StyledRun& other) const = default;
};
using StyledText = std::vector<StyledRun>;

struct NumberedText {
    QString text;
    std::vector<Reference> references;
};

inline constexpr const char* linkScheme = "quillmarsh-research";
inline constexpr const char* linkHost = "passage";

NumberedText numberedText(const QString& text, const QSet<QUuid>& allowed);
StyledText attributedText(const QString& text, const QSet<QUuid>& allowed);
StyledText inlineMarkdown(const QString& text);
QUrl passageLink(const QUuid& evidenceID);
// The passage a link names, when it is one of ours and the passage is allowed.
std::optional<QUuid> evidenceID(const QString& link, const QSet<QUuid>& allowed);
std::optional<QString> referenceLine(const Reference& reference, const std::vector<ResearchEvidence>& passages,
                                     const std::vector<ResearchSource>& sources);
QString sectionLabel(const ResearchSource& source, const ResearchEvidence& passage);
QString present(const QString& text, const std::optional<ResearchDossier>& dossier,
                const std::vector<ResearchSource>& sources, bool includeReferences, bool escapeForMarkdown);
QString markdownEscaped(const QString& text);

} // namespace qm::ResearchCitationPresentation
