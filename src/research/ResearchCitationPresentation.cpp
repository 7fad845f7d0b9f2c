// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchCitationPresentation.h"

#include "core/Localization.h"
#include "research/ResearchCoding.h"
#include "research/ResearchEngine.h"
#include "research/ResearchEvidenceGrouping.h"

#include <QRegularExpression>

namespace qm::ResearchCitationPresentation {

namespace {

const QRegularExpression& markerPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\[E:([0-9a-fA-F-]{36})\\]"));
    return pattern;
}

QString unavailableLabel()
{
    return "[" + localizedFromDefaults(QStringLiteral("Passage unavailable")) + "]";
}

const Reference* referenceFor(const std::vector<Reference>& references, const std::optional<QUuid>& id)
{
    if (!id)
        return nullptr;
    const auto it = std::find_if(references.begin(), references.end(),
                                 [&](const Reference& r) { return r.evidenceID == *id; });
    return it == references.end() ? nullptr : &*it;
}

void appendMarkdown(StyledText& out, const QString& text)
{
    StyledText runs = inlineMarkdown(text);
    std::move(runs.begin(), runs.end(), std::back_inserter(out));
}

} // namespace

NumberedText numberedText(const QString& text, const QSet<QUuid>& allowed)
{
    NumberedText out{text, {}};
    struct Replacement {
        qsizetype start;
        qsizetype length;
        QString text;
    };
    std::vector<Replacement> replacements;
    for (auto it = markerPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const auto id = researchcoding::parseUuid(match.captured(1));
        QString replacement = unavailableLabel();
        if (id && allowed.contains(*id)) {
            const Reference* known = referenceFor(out.references, id);
            const qint64 number = known ? known->number : qint64(out.references.size()) + 1;
            if (!known)
                out.references.push_back({number, *id});
            replacement = "[" + QString::number(number) + "]";
        }
        replacements.push_back({match.capturedStart(), match.capturedLength(), replacement});
    }
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it)
        out.text.replace(it->start, it->length, it->text);
    return out;
}

StyledText attributedText(const QString& text, const QSet<QUuid>& allowed)
{
    const std::vector<Reference> references = numberedText(text, allowed).references;
    StyledText out;
    qsizetype previousEnd = 0;
    for (auto it = markerPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        appendMarkdown(out, text.mid(previousEnd, match.capturedStart() - previousEnd));
        const auto id = researchcoding::parseUuid(match.captured(1));
        if (const Reference* reference = referenceFor(references, id))
            out.push_back({"[" + QString::number(reference->number) + "]", passageLink(*id), false});
        else
            out.push_back({unavailableLabel(), std::nullopt, false});
        previousEnd = match.capturedEnd();
    }
    appendMarkdown(out, text.mid(previousEnd));
    return out;
}

StyledText inlineMarkdown(const QString& text)
{
    static const QRegularExpression bold(QStringLiteral("(?<!\\\\)\\*\\*([^*\\r\\n]+)\\*\\*"));
    StyledText out;
    qsizetype previousEnd = 0;
    for (auto it = bold.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() > previousEnd)
            out.push_back({text.mid(previousEnd, match.capturedStart() - previousEnd), std::nullopt, false});
        out.push_back({match.captured(1), std::nullopt, true});
        previousEnd = match.capturedEnd();
    }
    if (previousEnd < text.size())
        out.push_back({text.mid(previousEnd), std::nullopt, false});
    return out;
}

QUrl passageLink(const QUuid& evidenceID)
{
    return QUrl(QStringLiteral("%1://%2/%3").arg(linkScheme, linkHost, researchcoding::uuidText(evidenceID)));
}

std::optional<QUuid> evidenceID(const QString& link, const QSet<QUuid>& allowed)
{
    // Scheme and host are compared as written: the URL type would fold their case.
    const QString prefix = QStringLiteral("%1://%2/").arg(linkScheme, linkHost);
    if (!link.startsWith(prefix, Qt::CaseSensitive))
        return std::nullopt;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const auto id = researchcoding::parseUuid(url.path(QUrl::FullyDecoded).mid(1));
    if (!id || !allowed.contains(*id))
        return std::nullopt;
    return id;
}

std::optional<QString> referenceLine(const Reference& reference, const std::vector<ResearchEvidence>& passages,
                                     const std::vector<ResearchSource>& sources)
{
    const auto passage = std::find_if(passages.begin(), passages.end(),
                                      [&](const ResearchEvidence& p) { return p.id == reference.evidenceID; });
    if (passage == passages.end())
        return std::nullopt;
    const auto source = std::find_if(sources.begin(), sources.end(),
                                     [&](const ResearchSource& s) { return s.id == passage->sourceID; });
    QString sourceLabel = localizedFromDefaults(QStringLiteral("Source"));
    QString section;
    if (source != sources.end()) {
        sourceLabel = source->bibliography.title.isEmpty() ? source->displayName : source->bibliography.title;
        section = sectionLabel(*source, *passage);
    }
    QString line = "[" + QString::number(reference.number) + "] " + sourceLabel;
    if (!section.isEmpty())
        line += QStringLiteral(" \u00B7 ") + section;
    return line + "\n" + passage->quote;
}

QString sectionLabel(const ResearchSource& source, const ResearchEvidence& passage)
{
    QStringList titles;
    for (const ResearchSourceSection& section : ResearchEvidenceGrouping::overlappingSections(
             source, passage.startUTF16Offset, passage.endUTF16Offset - passage.startUTF16Offset))
        titles.append(section.title);
    return titles.join(QStringLiteral(" \u00B7 "));
}

QString present(const QString& text, const std::optional<ResearchDossier>& dossier,
                const std::vector<ResearchSource>& sources, bool includeReferences, bool escapeForMarkdown)
{
    const std::vector<ResearchEvidence> passages = dossier ? dossier->evidence : std::vector<ResearchEvidence>{};
    QSet<QUuid> allowed;
    for (const ResearchEvidence& passage : passages)
        allowed.insert(passage.id);
    const NumberedText numbered = numberedText(text, allowed);
    QString result = numbered.text;
    if (includeReferences && !numbered.references.empty()) {
        QStringList lines;
        for (const Reference& reference : numbered.references) {
            if (const auto line = referenceLine(reference, passages, sources))
                lines.append(*line);
        }
        result += "\n\n" + lines.join(QStringLiteral("\n\n"));
    }
    return escapeForMarkdown ? markdownEscaped(result) : result;
}

QString markdownEscaped(const QString& text)
{
    return ResearchEngine::markdownEscaped(text);
}

} // namespace qm::ResearchCitationPresentation
