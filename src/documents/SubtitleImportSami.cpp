// SPDX-License-Identifier: GPL-3.0-or-later
// SAMI (.smi, .sami): blocks of markup, each opened by a SYNC tag that gives
// its start in milliseconds and ended by the next one.
#include "documents/SubtitleImport.h"

#include <QRegularExpression>

namespace qm::SubtitleImport {

namespace {

struct Sync {
    double startMs;
    qsizetype matchStart; // where the SYNC tag begins
    qsizetype textStart;  // just after its closing ">"
};

// The SYNC tags with a start time, in order. Each "<sync" reads to its
// closing ">" (or the end of the text) and takes the last start attribute in
// it, as a backtracking match would; a tag without one is stepped over whole,
// so a text of many unclosed tags is read once rather than once per tag.
std::vector<Sync> syncTags(const QString& text)
{
    static const QRegularExpression tagPattern(QStringLiteral("<sync\\b[^>]*"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression startPattern(QStringLiteral("\\bstart\\s*=\\s*[\"']?(\\d+)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    std::vector<Sync> syncs;
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch tag = tagPattern.match(text, from);
        if (!tag.hasMatch())
            break;
        const qsizetype tagEnd = tag.capturedEnd(0);
        const QStringView withinTag = QStringView(text).left(tagEnd);
        QRegularExpressionMatch last;
        for (auto it = startPattern.globalMatch(withinTag, tag.capturedStart(0) + 5); it.hasNext();)
            last = it.next();
        if (!last.hasMatch()) {
            from = tagEnd;
            continue;
        }
        const qsizetype closing = tagEnd < text.size() ? tagEnd + 1 : tagEnd;
        syncs.push_back({last.captured(1).toDouble(), tag.capturedStart(0), closing});
        from = last.capturedEnd(0);
    }
    return syncs;
}

QString blockText(QString block)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyTag(QStringLiteral("<[^>]+>"));
    block.replace(lineBreak, QStringLiteral("\n"));
    block.remove(anyTag);
    // "&amp;" last, so that an escaped entity name stays as written.
    static const std::pair<const char*, const char*> entities[] = {
        {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        block.replace(QLatin1String(entity), QLatin1String(character), Qt::CaseInsensitive);
    return cleanCueText(block);
}

} // namespace

std::vector<Cue> parseSAMI(const QString& text)
{
    const std::vector<Sync> syncs = syncTags(text);
    std::vector<Cue> cues;
    for (std::size_t i = 0; i < syncs.size(); ++i) {
        const bool last = i + 1 == syncs.size();
        const qsizetype blockEnd = last ? text.size() : syncs[i + 1].matchStart;
        const qsizetype blockStart = std::min(syncs[i].textStart, blockEnd);
        // An empty block (the customary "&nbsp;" that clears the screen) gives
        // no cue but still ends the one before it.
        const QString body = blockText(text.mid(blockStart, blockEnd - blockStart));
        if (body.isEmpty())
            continue;
        const double start = syncs[i].startMs / 1000.0;
        const double end = last ? start + 5 : syncs[i + 1].startMs / 1000.0;
        cues.push_back({start, std::max(end, start + 0.5), body});
    }
    return cues;
}

} // namespace qm::SubtitleImport
