// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchEngine.h"

#include "research/AssistantResearchRouting.h"
#include "research/ResearchCoding.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace qm::ResearchEngine {

namespace {

using researchcoding::uuidText;

QString dateText(double secondsSince2001)
{
    constexpr qint64 referenceMs = 978307200000; // 2001-01-01T00:00:00Z
    const qint64 ms = referenceMs + qint64(std::floor(secondsSince2001)) * 1000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate);
}

QString lowerUuid(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

bool isAsciiPunctuation(char32_t c)
{
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

// The sources by identifier; the first of two with one identifier wins.
QHash<QUuid, const ResearchSource*> sourceMap(const std::vector<ResearchSource>& sources)
{
    QHash<QUuid, const ResearchSource*> map;
    for (const ResearchSource& source : sources) {
        if (!map.contains(source.id))
            map.insert(source.id, &source);
    }
    return map;
}

class Report {
public:
    Report(const ResearchDossier& dossier, const std::vector<ResearchSource>& sources)
        : m_dossier(dossier), m_sources(sourceMap(sources))
    {
        for (std::size_t i = 0; i < dossier.evidence.size(); ++i) {
            if (!m_numbers.contains(dossier.evidence[i].id))
                m_numbers.insert(dossier.evidence[i].id, qint64(i) + 1);
        }
    }

    QString text()
    {
        header();
        sourcesSection();
        evidenceSection();
        countsSection();
        analysesSection();
        return m_lines.join(u'\n');
    }

private:
    void add(const QString& line) { m_lines.append(line); }
    void blank() { m_lines.append(QString()); }

    const ResearchSource* source(const QUuid& id) const { return m_sources.value(id, nullptr); }

    QString nameOf(const QUuid& id) const
    {
        const ResearchSource* found = source(id);
        return found ? sourceTitle(*found) : uuidText(id);
    }

    void header()
    {
        const ResearchDossier& d = m_dossier;
        add("# " + markdownInline(d.title));
        blank();
        add("Topic: " + markdownInline(AssistantResearchRouting::shownTopic(d.topic)));
        blank();
        add("Dossier: " + uuidText(d.id));
        add("Created: " + dateText(d.createdAt));
        add("Updated: " + dateText(d.updatedAt));
        const qsizetype processed = QSet<QString>(d.processedChunkIDs.begin(), d.processedChunkIDs.end()).size();
        add("Scan status: " + rawValue(d.status) + "; processed " + QString::number(processed) + " / "
            + QString::number(d.totalChunks) + " sections.");
        add("Chunking version: " + QString::number(d.chunkingVersion) + "; extraction version: "
            + QString::number(d.extractionVersion) + ".");
        if (d.modelLabel)
            add("Extraction model: " + markdownInline(*d.modelLabel));
        if (d.modelRevision)
            add("Extraction model revision: " + markdownInline(*d.modelRevision));
        if (d.lastError)
            add("Last error: " + markdownInline(*d.lastError));
        blank();
        add("Scan coverage describes processed text, not a guarantee that the model found every relevant passage. "
            "Counts apply to extracted text; OCR or extraction omissions can affect them.");
        blank();
        add("## Sources");
        blank();
    }

    void sourcesSection()
    {
        for (const QUuid& id : m_dossier.sourceIDs) {
            const ResearchSource* s = source(id);
            if (!s) {
                add("- Source " + uuidText(id) + ": snapshot unavailable.");
                continue;
            }
            add("### " + markdownInline(sourceTitle(*s)));
            blank();
            add("Source ID: " + uuidText(id));
            add("Original filename / source label: " + markdownInline(s->displayName));
            add("Extracted text SHA-256: `" + s->digest + "`");
            add("Snapshot created: " + dateText(s->createdAt) + "; UTF-16 length: " + QString::number(s->text.size()) + ".");
            m_lines.append(bibliographyLines(s->bibliography));
            if (s->originalDigest)
                add("Original file SHA-256: `" + markdownInline(*s->originalDigest) + "`");
            add("Original file preserved locally: " + yesNo(s->originalRelativePath.has_value()) + ".");
            if (!s->importNote.isEmpty())
                add("Import note: " + markdownInline(s->importNote));
            if (!s->warnings.isEmpty()) {
                blank();
                add("Extraction warnings:");
                for (const QString& warning : s->warnings)
                    add("- " + markdownInline(warning));
            }
            blank();
        }
    }

    void locationLines(const ResearchSource& s, const ResearchEvidence& e)
    {
        QStringList attribution;
        for (const QString& value : {s.bibliography.author, s.bibliography.publication}) {
            if (!value.trimmed().isEmpty())
                attribution.append(markdownInline(value));
        }
        if (!attribution.isEmpty())
            add("Attribution: " + attribution.join(QStringLiteral("; ")) + ".");
        QStringList labels;
        for (const ResearchSourceSection& section : s.sections) {
            if (!(section.startUTF16Offset < e.endUTF16Offset && e.startUTF16Offset < section.endUTF16Offset))
                continue;
            QString label = section.title.isEmpty() ? QStringLiteral("Untitled section") : markdownInline(section.title);
            if (section.page)
                label += QStringLiteral(" \u2014 physical page ") + QString::number(*section.page);
            if (section.originalPath && !section.originalPath->isEmpty())
                label += " (document part: " + markdownInline(*section.originalPath) + ")";
            labels.append("- " + label);
        }
        if (labels.isEmpty()) {
            add("Section/page locator: unavailable; use the extracted-text offsets above.");
            return;
        }
        add("Source locations:");
        m_lines.append(labels);
    }

    void fenced(const char* label, const QString& text)
    {
        add(QLatin1StringView(label));
        blank();
        add(fencedBlock(text));
        blank();
    }

    void evidenceSection()
    {
        add("## Evidence");
        blank();
        if (m_dossier.evidence.empty()) {
            add("No verified quotations have been saved.");
            blank();
        }
        for (std::size_t i = 0; i < m_dossier.evidence.size(); ++i) {
            const ResearchEvidence& e = m_dossier.evidence[i];
            const ResearchSource* s = source(e.sourceID);
            add("<a id=\"evidence-" + lowerUuid(e.id) + "\"></a>");
            add("### Passage " + QString::number(i + 1));
            blank();
            add("Evidence ID: [E:" + uuidText(e.id) + "]");
            add("Source: " + markdownInline(nameOf(e.sourceID)) + " (" + uuidText(e.sourceID) + ")");
            add("Location: UTF-16 [" + QString::number(e.startUTF16Offset) + ", " + QString::number(e.endUTF16Offset)
                + ") in the immutable extracted text.");
            add("Relation: " + rawValue(e.relation) + "; review: " + (e.isIncluded ? "included" : "excluded") + ".");
            if (s)
                locationLines(*s, e);
            if (e.sourceDigest)
                add("Source text SHA-256: `" + *e.sourceDigest + "`");
            blank();
            fenced("Quotation:", e.quote);
            add("Reason: " + markdownInline(e.reason));
            blank();
            if (!e.contextBefore.isEmpty())
                fenced("Context before:", e.contextBefore);
            if (!e.contextAfter.isEmpty())
                fenced("Context after:", e.contextAfter);
            if (!e.note.isEmpty()) {
                add("Note: " + markdownInline(e.note));
                blank();
            }
            if (!e.tags.isEmpty()) {
                QStringList tags;
                for (const QString& tag : e.tags)
                    tags.append(markdownInline(tag));
                add("Tags: " + tags.join(QStringLiteral(", ")));
                blank();
            }
        }
    }

    void countsSection()
    {
        add("## Literal counts");
        blank();
        add(QStringLiteral("Literal whole words/phrases in the complete extracted text; overlapping phrase occurrences "
                           "are counted. No stemming or accent folding (\u0451 \u2260 \u0435). Spaces and punctuation "
                           "inside the phrase must match exactly. Letters, combining marks, numbers and underscore form "
                           "words; apostrophes (' \u2019 \u02BC) and hyphens (- \u2010 \u2011) join words only when "
                           "internal."));
        blank();
        for (const ResearchCountResult& count : m_dossier.counts) {
            add("### " + markdownInline(count.term));
            blank();
            add("Case-sensitive: " + yesNo(count.caseSensitive) + "; counted: " + dateText(count.createdAt) + ".");
            blank();
            add("| Source | Count |");
            add("| --- | ---: |");
            qint64 total = 0;
            for (const ResearchSourceCount& entry : count.counts) {
                add("| " + markdownInline(nameOf(entry.sourceID)) + " | " + QString::number(entry.count) + " |");
                total += entry.count;
            }
            add("| **Total** | **" + QString::number(total) + "** |");
            blank();
        }
    }

    void workLines(const ResearchAnalysisWork& w)
    {
        const bool complete = w.status == ResearchRunStatus::completed;
        add("Analysis status: " + rawValue(w.status) + " (" + (complete ? "complete" : "incomplete") + ").");
        if (!w.modelLabel.isEmpty())
            add("Analysis model: " + markdownInline(w.modelLabel));
        if (w.modelRevision)
            add("Model revision: " + markdownInline(*w.modelRevision));
        add("Evidence batches analyzed: " + QString::number(w.parts.size()) + " / " + QString::number(w.batchCount) + ".");
        add("Source scan at analysis start: " + QString::number(w.scanProcessed) + " / " + QString::number(w.scanTotal)
            + " sections; passages included: " + QString::number(w.evidence.size()) + ".");
        if (w.batchCount >= 2)
            add(QStringLiteral("Combined interpretation: ") + (w.summary ? "saved" : "not yet available")
                + "; synthesis rounds completed: " + QString::number(w.reductionRound) + ".");
        if (w.lastError && !w.lastError->isEmpty())
            add("Last analysis error: " + markdownInline(*w.lastError));
        blank();
        add("This analysis uses the passages, notes and bibliography saved when it started. Later edits to the "
            "collection do not change that snapshot.");
        if (!w.sourceContexts.empty()) {
            blank();
            add("Source attribution at analysis start:");
            for (const ResearchAnalysisSourceContext& context : w.sourceContexts) {
                const ResearchBibliography& b = context.bibliography;
                QStringList parts;
                for (const QString& value : {b.author, b.title.isEmpty() ? context.displayName : b.title, b.publication, b.language}) {
                    if (!value.isEmpty())
                        parts.append(markdownInline(value));
                }
                add("- " + parts.join(QStringLiteral("; ")) + " (source " + uuidText(context.sourceID) + ")");
            }
        }
        if (w.parts.isEmpty()) {
            blank();
            add("No analysis claims have been saved yet.");
        }
    }

    void analysesSection()
    {
        add("## Analyses");
        blank();
        add("Model-generated interpretations must be checked against their evidence citations. They do not add new "
            "source facts.");
        blank();
        for (const ResearchAnalysis& analysis : m_dossier.analyses) {
            add("### " + markdownInline(AssistantResearchRouting::shownTopic(analysis.question)));
            blank();
            add("Created: " + dateText(analysis.createdAt));
            if (analysis.work)
                workLines(*analysis.work);
            else
                add("Historical analysis: no resumable processing checkpoint is available.");
            if (!analysis.text.isEmpty()) {
                blank();
                add(markdownCitedText(analysis.text, m_numbers));
            }
            blank();
        }
    }

    const ResearchDossier& m_dossier;
    QHash<QUuid, const ResearchSource*> m_sources;
    QHash<QUuid, qint64> m_numbers;
    QStringList m_lines;
};

} // namespace

QString markdownInline(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n') {
            out += u' ';
            continue;
        }
        if (QStringView(u"\\`*_[]<>|#").contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

QString markdownEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (isAsciiPunctuation(c.unicode()))
            out += u'\\';
        out += c;
    }
    return out;
}

QString fencedBlock(const QString& text)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c == u'`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const QString fence(std::max<qsizetype>(3, longest + 1), u'`');
    return fence + "text\n" + text + "\n" + fence;
}

QString markdownCitedText(const QString& text, const QHash<QUuid, qint64>& citationNumbers)
{
    static const QRegularExpression marker(QStringLiteral("\\[E:([0-9A-Fa-f-]{36})\\]"));
    if (!marker.isValid())
        return fencedBlock(text);
    QString out;
    qsizetype previousEnd = 0;
    for (auto it = marker.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += markdownEscaped(text.mid(previousEnd, match.capturedStart() - previousEnd));
        const auto id = researchcoding::parseUuid(match.captured(1));
        if (id && citationNumbers.contains(*id))
            out += "[" + QString::number(citationNumbers.value(*id)) + "](#evidence-" + lowerUuid(*id) + ")";
        else
            out += markdownEscaped(match.captured(0));
        previousEnd = match.capturedEnd();
    }
    return out + markdownEscaped(text.mid(previousEnd));
}

QStringList bibliographyLines(const ResearchBibliography& bibliography)
{
    QStringList lines;
    const std::pair<const char*, const QString*> pairs[] = {
        {"Author", &bibliography.author}, {"Publication / date", &bibliography.publication}, {"Language", &bibliography.language}};
    for (const auto& [label, value] : pairs) {
        if (!value->trimmed().isEmpty())
            lines.append(QLatin1StringView(label) + ": " + markdownInline(*value));
    }
    return lines;
}

QString sourceTitle(const ResearchSource& source)
{
    const QString title = source.bibliography.title.trimmed();
    return title.isEmpty() ? source.displayName : title;
}

QString markdownExport(const ResearchDossier& dossier, const std::vector<ResearchSource>& sources)
{
    return Report(dossier, sources).text();
}

} // namespace qm::ResearchEngine
