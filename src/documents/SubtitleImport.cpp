// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/SubtitleImport.h"

#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/SubtitleImportText.h"
#include "base/text/PlainDecimal.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace qm::SubtitleImport {

namespace {

// 2^63 milliseconds, in seconds: the first time an SRT timestamp cannot count.
constexpr double timeLimit = 9223372036854775.808;

bool writable(double seconds)
{
    return std::isfinite(seconds) && std::abs(seconds) < timeLimit;
}

// A time that reads as a number but cannot be written (not finite, or too
// large for a count of milliseconds) drops its cue.
std::vector<Cue> writableCues(std::vector<Cue> cues)
{
    std::erase_if(cues, [](const Cue& cue) { return !writable(cue.start) || !writable(cue.end); });
    return cues;
}

std::vector<Cue> parseWith(const QString& lowered, const QString& text, std::stop_token token)
{
    if (lowered == u"ass" || lowered == u"ssa")
        return parseASS(text);
    if (lowered == u"sbv")
        return parseSBV(text);
    if (lowered == u"lrc")
        return parseLRC(text);
    if (lowered == u"ttml" || lowered == u"dfxp")
        return parseTTML(text, token);
    if (lowered == u"smi" || lowered == u"sami")
        return parseSAMI(text);
    return parseMicroDVD(text);
}

} // namespace

const QSet<QString>& supportedExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("ass"),  QStringLiteral("ssa"),  QStringLiteral("sbv"),
                                          QStringLiteral("lrc"),  QStringLiteral("ttml"), QStringLiteral("dfxp"),
                                          QStringLiteral("smi"),  QStringLiteral("sami"), QStringLiteral("sub")};
    return extensions;
}

QString parse(QString text, const QString& extension, std::stop_token token)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Lower case only picks the parser; the error names the extension as given.
    const QString lowered = extension.toLower();
    if (!supportedExtensions().contains(lowered))
        throw DocumentExtractor::Error::unsupported(extension);
    std::vector<Cue> cues;
    {
        const QString source = std::move(text); // released before the document is written
        cues = writableCues(parseWith(lowered, source, token));
    }
    throwIfCancelled(token);
    if (cues.empty())
        throw DocumentExtractor::Error::extractionFailed(QStringLiteral("no timed text cues found in .") + lowered
                                                         + QStringLiteral(" subtitle file"));
    return srtDocument(cues);
}

// ---- shared text handling

QString cleanCueText(QString text)
{
    static const QRegularExpression spaces(QStringLiteral("[ \\t]+"));
    static const QRegularExpression breaks(QStringLiteral("\\n{3,}"));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    text.replace(spaces, QStringLiteral(" "));
    text.replace(breaks, QStringLiteral("\n\n"));
    return text.trimmed();
}

QStringList splitFields(const QString& text, int count)
{
    QStringList fields;
    qsizetype from = 0;
    while (count > 1 && fields.size() < count - 1) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), from);
        if (comma < 0)
            break;
        fields << trimSpaces(text.mid(from, comma - from));
        from = comma + 1;
    }
    fields << trimSpaces(text.mid(from));
    return fields;
}

std::optional<double> parseClockTime(const QString& text)
{
    QString cleaned = trimSpaces(text);
    cleaned.replace(QLatin1Char(','), QLatin1Char('.'));
    const QStringList pieces = cleaned.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.size() != 2 && pieces.size() != 3)
        return std::nullopt;
    double seconds = 0;
    for (const QString& piece : pieces) {
        const auto value = plainDecimal(piece);
        if (!value)
            return std::nullopt;
        seconds = seconds * 60 + *value;
    }
    return seconds;
}

QString srtTimestamp(double seconds)
{
    const double rounded = std::round(seconds * 1000.0);
    long long ms = 0;
    if (rounded > 0)
        ms = rounded >= timeLimit * 1000.0 ? std::numeric_limits<long long>::max() : static_cast<long long>(rounded);
    return QString::asprintf("%02lld:%02lld:%02lld,%03lld", ms / 3'600'000, (ms / 60'000) % 60, (ms / 1'000) % 60,
                             ms % 1'000);
}

QString srtDocument(const std::vector<Cue>& cues)
{
    // Written straight into one string made ready for it (timestamps of
    // twelve characters, as all but the longest times are): a list of blocks,
    // or a string left to grow, would hold the document up to twice.
    qsizetype length = 1;
    for (std::size_t i = 0; i < cues.size(); ++i)
        length += QString::number(i + 1).size() + 33 + cues[i].text.size();
    QString document;
    document.reserve(length);
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const Cue& cue = cues[i];
        if (i > 0)
            document += QStringLiteral("\n\n");
        document += QString::number(i + 1) + QLatin1Char('\n') + srtTimestamp(cue.start) + QStringLiteral(" --> ")
                    + srtTimestamp(cue.end) + QLatin1Char('\n') + cue.text;
    }
    document += QLatin1Char('\n');
    return document;
}

// ---- ASS/SSA

std::vector<Cue> parseASS(const QString& text)
{
    static const QStringList defaultFields{
        QStringLiteral("layer"),   QStringLiteral("start"),   QStringLiteral("end"),     QStringLiteral("style"),
        QStringLiteral("name"),    QStringLiteral("marginl"), QStringLiteral("marginr"), QStringLiteral("marginv"),
        QStringLiteral("effect"),  QStringLiteral("text")};
    static const QRegularExpression override(QStringLiteral("\\{\\\\[^}]*\\}"));
    QStringList fields = defaultFields;
    bool inEvents = false;
    std::vector<Cue> cues;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = trimSpaces(rawLine);
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inEvents = line.compare(QStringLiteral("[Events]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inEvents)
            continue;
        const QString lowered = line.toLower();
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (lowered.startsWith(QStringLiteral("format:"))) {
            fields.clear();
            for (const QString& name : line.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                fields << trimSpaces(name).toLower();
            continue;
        }
        if (!lowered.startsWith(QStringLiteral("dialogue:")))
            continue;
        const int count = int(fields.size());
        const qsizetype startAt = fields.indexOf(QStringLiteral("start"));
        const qsizetype endAt = fields.indexOf(QStringLiteral("end"));
        const qsizetype textAt = fields.indexOf(QStringLiteral("text"));
        if (count == 0 || startAt < 0 || endAt < 0 || textAt < 0)
            continue;
        const QStringList values = splitFields(trimSpaces(line.mid(colon + 1)), count);
        if (values.size() != count)
            continue;
        const auto start = parseClockTime(values[startAt]);
        const auto end = parseClockTime(values[endAt]);
        if (!start || !end || !(*start < *end))
            continue;
        QString body = values[textAt];
        body.replace(QStringLiteral("\\N"), QStringLiteral("\n"));
        body.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        body.replace(QStringLiteral("\\h"), QStringLiteral(" "));
        body.remove(override);
        body = cleanCueText(body);
        if (!body.isEmpty())
            cues.push_back({*start, *end, body});
    }
    return cues;
}

// ---- SBV

std::vector<Cue> parseSBV(const QString& text)
{
    std::vector<Cue> cues;
    for (const QString& block : text.split(QStringLiteral("\n\n"))) {
        QStringList lines = block.split(QLatin1Char('\n'));
        const QString timeLine = lines.takeFirst();
        const qsizetype comma = timeLine.indexOf(QLatin1Char(','));
        if (comma <= 0 || comma == timeLine.size() - 1)
            continue;
        const auto start = parseClockTime(timeLine.left(comma));
        const auto end = parseClockTime(timeLine.mid(comma + 1));
        if (!start || !end || !(*start < *end))
            continue;
        const QString body = cleanCueText(lines.join(QLatin1Char('\n')));
        if (!body.isEmpty())
            cues.push_back({*start, *end, body});
    }
    return cues;
}

// ---- LRC

std::vector<Cue> parseLRC(const QString& text)
{
    static const QRegularExpression tag(QStringLiteral("\\[(\\d{1,3}):(\\d{2})(?:[\\.:](\\d{1,3}))?\\]"));
    struct Entry {
        double time;
        QString lyric;
    };
    std::vector<Entry> entries;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        std::vector<double> times;
        qsizetype lyricFrom = -1;
        for (auto it = tag.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            double time = match.captured(1).toDouble() * 60 + match.captured(2).toDouble();
            if (const QString fraction = match.captured(3); !fraction.isEmpty())
                time += fraction.toDouble() / std::pow(10.0, double(fraction.size()));
            times.push_back(time);
            lyricFrom = match.capturedEnd(0);
        }
        if (times.empty())
            continue;
        const QString lyric = cleanCueText(line.mid(lyricFrom));
        if (lyric.isEmpty())
            continue;
        for (double time : times)
            entries.push_back({time, lyric});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    std::vector<Cue> cues;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const double start = entries[i].time;
        const double end = i + 1 < entries.size() ? entries[i + 1].time : start + 5;
        cues.push_back({start, std::max(end, start + 0.5), entries[i].lyric});
    }
    return cues;
}

// ---- MicroDVD

std::vector<Cue> parseMicroDVD(const QString& text)
{
    static const QRegularExpression linePattern(QStringLiteral("^\\{(\\d+)\\}\\{(\\d+)\\}(.*)$"));
    static const QRegularExpression style(QStringLiteral("\\{[^}]+\\}"));
    struct Line {
        qint64 startFrame;
        qint64 endFrame;
        QString text;
    };
    std::vector<Line> lines;
    std::optional<double> frameRate;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = linePattern.match(raw);
        if (!match.hasMatch())
            continue;
        bool startOk = false;
        bool endOk = false;
        const qint64 startFrame = match.captured(1).toLongLong(&startOk);
        const qint64 endFrame = match.captured(2).toLongLong(&endOk);
        if (!startOk || !endOk)
            continue;
        const QString body = match.captured(3);
        if (startFrame == 1 && endFrame == 1) {
            // The last frame-rate line counts, for every cue of the file.
            if (const auto rate = plainDecimal(body); rate && *rate > 0) {
                frameRate = rate;
                continue;
            }
        }
        lines.push_back({startFrame, endFrame, body});
    }
    if (!frameRate)
        throw DocumentExtractor::Error::extractionFailed(QStringLiteral(
            "MicroDVD .sub requires a {1}{1}<fps> header; use SRT/VTT when frame rate is unknown"));
    std::vector<Cue> cues;
    for (const Line& line : lines) {
        QString body = line.text;
        body.replace(QLatin1Char('|'), QLatin1Char('\n'));
        body.remove(style);
        body = cleanCueText(body);
        if (body.isEmpty() || line.startFrame >= line.endFrame)
            continue;
        cues.push_back({double(line.startFrame) / *frameRate, double(line.endFrame) / *frameRate, body});
    }
    return cues;
}

} // namespace qm::SubtitleImport
