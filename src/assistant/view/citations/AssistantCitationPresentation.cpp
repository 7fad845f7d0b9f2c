// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantCitationPresentation.h"

#include "base/text/Graphemes.h"
#include "core/Localization.h"

#include <QDir>
#include <QStringList>

namespace qm {
namespace {

using Kind = AssistantRAGSource::Kind;
using State = AssistantCitationSourceState;

// Turns stored citations into what the strip and the inspector show. citationPresentations cleans
// the name, trims the excerpt, then works out the source's state and from it the right to open.
// The state comes from comparing the digest and revision saved with the citation against the
// host's current ones, together with the file verdicts for documents. Where there is nothing to
// compare, the result is the saved excerpt rather than a claim that the source is unchanged or
// gone.
constexpr qsizetype displayNameLimit = 120;

// Takes a whole code point, so characters outside the 16-bit range are classed correctly. A tab
// (U+0009) is a control character, a zero-width space (U+200B) a format character.
bool isControlOrFormat(char32_t codePoint)
{
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// The host's digests double as the list of existing attachments: an id without an entry is
// unavailable, even when the citation has no digest to compare.
State attachmentTest(const AssistantRAGCitation& citation, const QUuid& id, const AssistantCitationSourceInputs& inputs)
{
    const auto current = inputs.attachmentDigests.constFind(id);
    if (current == inputs.attachmentDigests.constEnd())
        return State::unavailable;
    if (!citation.contentDigest)
        return State::savedExcerpt;
    return *current == *citation.contentDigest ? State::available : State::changed;
}

// Each mark the citation carries has to match. A differing digest settles it as changed before the
// revision is read; a matching digest with revision "2" cited and "3" current is changed as well.
// A mark the host has no value for gives the saved excerpt.
template <typename Key>
State digestAndRevisionTest(const AssistantRAGCitation& citation, const Key& key, const QHash<Key, QString>& digests,
                            const QHash<Key, QString>& revisions)
{
    if (!citation.contentDigest && !citation.revision)
        return State::savedExcerpt;
    if (citation.contentDigest) {
        const auto digest = digests.constFind(key);
        if (digest == digests.constEnd())
            return State::savedExcerpt;
        if (*digest != *citation.contentDigest)
            return State::changed;
    }
    if (!citation.revision)
        return State::available;
    const auto revision = revisions.constFind(key);
    if (revision == revisions.constEnd())
        return State::savedExcerpt;
    return *revision == *citation.revision ? State::available : State::changed;
}

bool isDocument(const AssistantRAGCitation& citation)
{
    return citation.sourceKind == Kind::document;
}

// None means not yet looked at, which callers must keep apart from a file found missing.
std::optional<CitedFileVerdict::Outcome> verdictOf(const AssistantRAGCitation& citation,
                                                   const CitedFileVerdicts& verdicts)
{
    const auto found = verdicts.constFind(citation.id);
    if (found == verdicts.constEnd())
        return std::nullopt;
    return found->outcome;
}

// An attachment that matches its chat copy but is also a document on disk:
// what would be opened has to be that content too.
State guardedAttachmentState(const AssistantRAGCitation& citation, State state, const CitedFileVerdicts& verdicts)
{
    if (state != State::available || !isDocument(citation) || !citationDocumentURL(citation))
        return state;
    const auto outcome = verdictOf(citation, verdicts);
    // Without a verdict the attachment stays available, but canOpenCitationSource still refuses to
    // open it until the file is accepted.
    if (outcome && *outcome != CitedFileVerdict::Outcome::accepted)
        return State::changed;
    return state;
}

State documentState(const AssistantRAGCitation& citation, const AssistantCitationSourceInputs& inputs,
                    const CitedFileVerdicts& verdicts)
{
    const std::optional<QUrl> url = citationDocumentURL(citation);
    if (!url)
        return State::savedExcerpt;
    const auto outcome = verdictOf(citation, verdicts);
    if (!outcome)
        return State::savedExcerpt;
    if (*outcome == CitedFileVerdict::Outcome::missing)
        return State::unavailable;
    return digestAndRevisionTest(citation, url->toString(), inputs.documentDigests, inputs.documentRevisions);
}

} // namespace

QString citationSourceDisplayName(const QString& name, const QString& fallback)
{
    QString spaced;
    spaced.reserve(name.size());
    for (const char32_t codePoint : name.toUcs4()) {
        if (isControlOrFormat(codePoint))
            spaced += u' ';
        else
            spaced += QString::fromUcs4(&codePoint, 1);
    }
    // Joins the spaces put in above with those already in the name and trims both ends, so a name
    // made only of control characters ends up empty and takes the fallback.
    const QString joined = spaced.simplified();
    if (joined.isEmpty())
        return fallback;
    return leadingGraphemes(joined, displayNameLimit);
}

std::optional<QUrl> citationDocumentURL(const AssistantRAGCitation& citation)
{
    if (!citation.externalID)
        return std::nullopt;
    const QString trimmed = citation.externalID->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl parsed(trimmed, QUrl::StrictMode);
    if (parsed.isValid() && parsed.isLocalFile())
        return QUrl::fromLocalFile(QDir::cleanPath(parsed.toLocalFile()));
    // A plain path has no scheme and so is not a local file URL above. It is taken literally here:
    // a "%20" in it stays part of the file name. A relative path such as "notes/a.pdf" fails both
    // tests.
    if (trimmed.startsWith(u'/'))
        return QUrl::fromLocalFile(QDir::cleanPath(trimmed));
    return std::nullopt;
}

bool citationNeedsFileCheck(const AssistantRAGCitation& citation)
{
    return isDocument(citation) && citationDocumentURL(citation).has_value();
}

AssistantCitationSourceState citationSourceState(const AssistantRAGCitation& citation,
                                                 const AssistantCitationSourceInputs& inputs,
                                                 const CitedFileVerdicts& verdicts)
{
    // An attachment id outranks the source kind, so a document that is also an attachment never
    // reaches the document case below.
    if (citation.attachmentID)
        return guardedAttachmentState(citation, attachmentTest(citation, *citation.attachmentID, inputs), verdicts);
    switch (citation.sourceKind.value_or(Kind::other)) {
    case Kind::attachment:
    case Kind::imageOCR:
        if (!citation.resourceID)
            return State::savedExcerpt;
        return attachmentTest(citation, *citation.resourceID, inputs);
    case Kind::libraryItem:
    case Kind::transcript:
        if (!citation.resourceID)
            return State::savedExcerpt;
        // Membership is tested first, so a removed item reads as unavailable, while one that is
        // present but has no digest to compare reads as a saved excerpt.
        if (!inputs.libraryItemIDs.contains(*citation.resourceID))
            return State::unavailable;
        return digestAndRevisionTest(citation, *citation.resourceID, inputs.libraryItemDigests,
                                     inputs.libraryItemRevisions);
    case Kind::document:
        return documentState(citation, inputs, verdicts);
    case Kind::other:
        break;
    }
    return State::savedExcerpt;
}

bool canOpenCitationSource(const AssistantRAGCitation& citation, AssistantCitationSourceState state,
                           const CitedFileVerdicts& verdicts)
{
    if (state != State::available)
        return false;
    switch (citation.sourceKind.value_or(Kind::other)) {
    case Kind::libraryItem:
    case Kind::transcript:
        return citation.resourceID.has_value();
    case Kind::document:
        // An absent verdict compares unequal to accepted, so a document not yet looked at cannot
        // be opened.
        return citationDocumentURL(citation) && verdictOf(citation, verdicts) == CitedFileVerdict::Outcome::accepted;
    case Kind::attachment:
    case Kind::imageOCR:
    case Kind::other:
        break;
    }
    return false;
}

std::vector<AssistantCitationPresentation> citationPresentations(const std::vector<AssistantRAGCitation>& citations,
                                                                 const AssistantCitationSourceInputs& inputs,
                                                                 const CitedFileVerdicts& verdicts)
{
    const QString fallback = localized(u"Saved source"_qs);
    std::vector<AssistantCitationPresentation> presentations;
    presentations.reserve(citations.size());
    for (const AssistantRAGCitation& citation : citations) {
        AssistantCitationPresentation presentation;
        presentation.citation = citation;
        presentation.sourceName = citationSourceDisplayName(citation.sourceName, fallback);
        presentation.excerpt = citation.excerpt.trimmed();
        presentation.state = citationSourceState(citation, inputs, verdicts);
        // Needs the state set on the line before, since anything but available rules out opening.
        presentation.canOpen = canOpenCitationSource(citation, presentation.state, verdicts);
        presentations.push_back(std::move(presentation));
    }
    return presentations;
}

} // namespace qm
