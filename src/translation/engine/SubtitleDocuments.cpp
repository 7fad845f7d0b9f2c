// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/SubtitleDocuments.h"

#include "core/Localization.h"
#include "translation/engine/EngineError.h"

#include <cmath>

namespace qm::TranslationEngine {
namespace {

bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString trimmedHorizontalSpace(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isHorizontalSpace(text[from]))
        ++from;
    while (to > from && isHorizontalSpace(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

SubtitleDocument parseSubtitleDocument(const QString& input)
{
    QString text = input;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    SubtitleDocument document;
    document.isWebVTT = text.toUpper().startsWith(u"WEBVTT"_qs);
    text.replace(u"\r\n"_qs, u"\n"_qs);
    for (const QString& block : text.split(u"\n\n"_qs)) {
        if (trimmedHorizontalSpace(block).isEmpty())
            continue;
        const QStringList lines = block.split(u'\n');
        qsizetype timecodeAt = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(u"-->"_qs)) {
                timecodeAt = i;
                break;
            }
        }
        const int position = int(document.cues.size());
        if (timecodeAt < 0) {
            if (document.isWebVTT && !document.header
                && trimmedHorizontalSpace(block).toUpper().startsWith(u"WEBVTT"_qs))
                document.header = block;
            else
                document.keptBlocks.emplace_back(position, block);
            continue;
        }
        Cue cue;
        cue.index = lines.mid(0, timecodeAt).join(u'\n');
        cue.timecode = lines[timecodeAt];
        cue.text = lines.mid(timecodeAt + 1).join(u'\n');
        if (trimmedHorizontalSpace(cue.text).isEmpty()) {
            document.keptBlocks.emplace_back(position, block);
            continue;
        }
        cue.budget = cueBudget(cueDuration(cue.timecode));
        document.cues.push_back(cue);
    }
    return document;
}

double parseCueTimestamp(const QString& timestamp)
{
    QString text = trimmedHorizontalSpace(timestamp);
    text.replace(u',', u'.');
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    const QString first = words.isEmpty() ? QString() : words.first();
    const QStringList fields = first.split(u':', Qt::SkipEmptyParts);
    auto field = [&](qsizetype i) {
        bool ok = false;
        const double value = fields[i].toDouble(&ok);
        return ok ? value : 0.0;
    };
    switch (fields.size()) {
    case 1: return field(0);
    case 2: return field(0) * 60 + field(1);
    case 3: return field(0) * 3600 + field(1) * 60 + field(2);
    default: return 0;
    }
}

double cueDuration(const QString& timecodeLine)
{
    const QStringList parts = timecodeLine.split(u"-->"_qs);
    if (parts.size() != 2)
        return 0;
    const double duration = parseCueTimestamp(parts[1]) - parseCueTimestamp(parts[0]);
    return duration >= 0 ? duration : 0; // NaN fails the test too
}

qint64 cueBudget(double seconds)
{
    const double scaled = 17.0 * seconds;
    if (!(scaled < 83.5)) // also infinite values
        return 84;
    const qint64 rounded = std::llround(scaled);
    return rounded > 83 ? 84 : rounded < 16 ? 15 : rounded;
}

TranslationResumeStore::Chunk cueResumeChunk(const Cue& cue, int position, int cueCount)
{
    return TranslationResumeStore::makeChunk(position, cueCount, cue.text, cue.index + u'\n' + cue.timecode);
}

QString writableCueText(const QString& text)
{
    QStringList kept;
    for (const QString& line : text.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            kept.append(line);
    }
    QString joined = kept.join(u'\n');
    while (joined.contains(u"-->"_qs))
        joined.replace(u"-->"_qs, u"->"_qs);
    return joined;
}

QString renderSubtitleDocument(const SubtitleDocument& document, const std::vector<int>& untranslated,
                               bool cancelled)
{
    const int cueCount = int(document.cues.size());
    if (cueCount > 0 && int(untranslated.size()) == cueCount && !cancelled)
        throw EngineError(localizedFromDefaults(u"Subtitle translation failed: 0/%1 cues translated — check the "
                                                u"translation engine"_qs)
                              .arg(cueCount),
                          EngineError::Kind::permanent);
    QStringList blocks;
    size_t kept = 0;
    for (int p = 0; p < cueCount; ++p) {
        while (kept < document.keptBlocks.size() && document.keptBlocks[kept].first <= p)
            blocks.append(document.keptBlocks[kept++].second);
        const Cue& cue = document.cues[size_t(p)];
        blocks.append(cue.index.isEmpty() ? cue.timecode + u'\n' + cue.text
                                          : cue.index + u'\n' + cue.timecode + u'\n' + cue.text);
    }
    for (; kept < document.keptBlocks.size(); ++kept)
        blocks.append(document.keptBlocks[kept].second);
    QString body = blocks.join(u"\n\n"_qs);
    if (document.isWebVTT)
        body = document.header.value_or(u"WEBVTT"_qs) + u"\n\n"_qs + body;
    return body + u'\n';
}

} // namespace qm::TranslationEngine
