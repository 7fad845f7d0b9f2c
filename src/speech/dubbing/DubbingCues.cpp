// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/DubbingCues.h"

#include "speech/dubbing/DubbingError.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

namespace qm {

namespace {

// Carries the text of a dubbing through an SRT round trip. Segments are first merged into cues,
// the cues are written as numbered blocks, and the translated blocks are parsed into a map from
// number to text, which then fills the cues. Position is the only link between the two sheets:
// block n belongs to the cue at index n − 1, so the cues must keep their order and count between
// writing the sheet and applying its translation.
bool isDecimalInteger(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    return pattern.match(text).hasMatch();
}

// The number and text of one translated block, when it has both.
std::optional<std::pair<qint64, QString>> readBlock(const QString& block)
{
    const QStringList lines = block.split(QLatin1Char('\n'));
    const auto timeLine = std::find_if(lines.begin(), lines.end(),
                                       [](const QString& line) { return line.contains(QLatin1String("-->")); });
    // The time line anchors the block: the number must stand directly above it and the text starts
    // directly below. Blank lines before the number therefore do no harm, but a block that opens
    // with its time line is not usable.
    if (timeLine == lines.end() || timeLine == lines.begin() || timeLine + 1 == lines.end())
        return std::nullopt;
    const QString number = DubbingCues::trimmedSpacesAndTabs(*(timeLine - 1));
    if (number.isEmpty() || !isDecimalInteger(number))
        return std::nullopt;
    // The pattern admits any count of digits, so a number too large for 64 bits is only caught
    // here.
    bool ok = false;
    const qint64 value = number.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const QString text = QStringList(timeLine + 1, lines.end()).join(QLatin1Char('\n')).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return std::make_pair(value, text);
}

} // namespace

std::vector<DubbingCue> DubbingCues::buildCues(const std::vector<DubbingSegment>& segments,
                                               const std::vector<std::optional<QString>>& speakerLabels,
                                               double gap, double span)
{
    std::vector<DubbingCue> cues;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // The label list may be shorter than the segments; a missing entry and an empty optional
        // both fall back to the default speaker.
        const QString speaker = i < speakerLabels.size() && speakerLabels[i] ? *speakerLabels[i]
                                                                              : QStringLiteral("Speaker 0");
        const double start = segments[i].start;
        const double end = segments[i].end;
        const QString text = segments[i].text.trimmed();
        if (text.isEmpty())
            continue;
        if (!cues.empty()) {
            DubbingCue& last = cues.back();
            // With the default limits, a cue over 0–5 s takes in a segment at 5.4–9 s (pause 0.4,
            // span 9). A segment at 9.5–15 s then starts a new cue, because the span would be 15.
            // Overlapping segments have a negative pause and pass the gap test.
            if (last.spk == speaker && gap >= start - last.end && span >= end - last.start) {
                last.end = end;
                last.slot = end - last.start;
                last.text_src += QLatin1Char(' ') + text;
                continue;
            }
        }
        DubbingCue cue;
        // Counted from the cues made so far, so skipped or joined segments leave no holes in the
        // numbering.
        cue.idx = static_cast<int>(cues.size());
        cue.spk = speaker;
        cue.start = start;
        cue.end = end;
        cue.slot = std::max(0.0, end - start);
        cue.text_src = text;
        cues.push_back(cue);
    }
    return cues;
}

QString DubbingCues::trimmedSpacesAndTabs(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && (text[first] == u' ' || text[first] == u'\t'))
        ++first;
    while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t'))
        --last;
    return text.mid(first, last - first);
}

QString DubbingCues::srtTime(double seconds)
{
    const double rounded = std::round(seconds * 1000);
    // Negative times, NaN and infinity all become 0 here, before the cast, which is undefined for
    // values an integer cannot hold. For example, 3661.5 s is 3661500 ms and prints as
    // "01:01:01,500".
    const qint64 ms = rounded > 0 && std::isfinite(rounded) ? static_cast<qint64>(rounded) : 0;
    return QString::asprintf("%02lld:%02lld:%02lld,%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                             ms % 1000);
}

QString DubbingCues::cueSheetSRT(const std::vector<DubbingCue>& cues)
{
    QStringList blocks;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        blocks.append(QString::number(i + 1) + QLatin1Char('\n') + srtTime(cues[i].start) + QStringLiteral(" --> ")
                      + srtTime(cues[i].end) + QLatin1Char('\n') + cues[i].text_src);
    }
    return blocks.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

std::vector<DubbingCue> DubbingCues::applyTranslatedSheet(std::vector<DubbingCue> cues, const QString& srt,
                                                          const std::set<int>& untranslated)
{
    QString text = srt;
    // CRLF has to be replaced before the lone CR; the other way round, each CRLF would become two
    // line feeds and split blocks apart.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::map<qint64, QString> translations;
    for (const QString& block : text.split(QStringLiteral("\n\n"))) {
        // Unusable blocks are skipped without an error, and the last block wins when a number
        // repeats. A gap shows only when a cue looks for its number below; blocks with surplus
        // numbers are ignored.
        if (const auto read = readBlock(block))
            translations[read->first] = read->second;
    }
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        const auto found = translations.find(number);
        if (found == translations.end())
            throw DubbingError(DubbingError::incompleteTranslation,
                               QStringLiteral("The local translator returned an incomplete cue sheet."));
        cues[i].text = found->second;
        cues[i].untranslated = untranslated.contains(number);
    }
    return cues;
}

} // namespace qm
