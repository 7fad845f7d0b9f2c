// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/SubtitleDocuments.h"

#include "core/Localization.h"
#include "translation/engine/EngineError.h"

#include <algorithm>
#include <cmath>

namespace qm::TranslationEngine {
namespace {

// Turns SRT or WebVTT text into cues and kept blocks, and turns them back into text. Parsing
// splits at blank lines: a block with an arrow line and some text after it becomes a cue, and the
// rest is kept beside the number of cues read so far, which rendering uses to put it back in its
// place. A timecode line becomes a cue budget by way of the duration, the two timestamps and their
// fields. The functions share no state; what passes between them is the document itself.
bool isHorizontalSpace(QChar c)
{
    // A tab is a control character in Unicode, not a space separator, so it needs its own test.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedView(QStringView text)
{
    // The result is a view into the caller's text and must not outlive it. Text made of spaces
    // alone gives an empty view, because the second loop stops at `from`.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isHorizontalSpace(text[from]))
        ++from;
    while (to > from && isHorizontalSpace(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

bool startsWithHeaderWord(QStringView text)
{
    // Only the prefix counts, in any letter case, so a header with a title after the word matches
    // too.
    return text.startsWith(u"WEBVTT", Qt::CaseInsensitive);
}

// One timestamp field read as a decimal number (a decimal comma read as a
// point); anything else counts as 0.
double fieldValue(QStringView field)
{
    // The usual field, digits with an optional fraction, read directly: one
    // exact division gives the same correctly rounded value as the parser.
    qint64 digits = 0;
    qint64 scale = 1;
    bool fraction = false;
    // At most 15 characters keep both `digits` and `scale` below 2^53, where a double holds every
    // integer exactly. "01,500" gives 1500 / 1000 = 1.5.
    bool plain = !field.isEmpty() && field.size() <= 15;
    for (qsizetype i = 0; plain && i < field.size(); ++i) {
        const char16_t c = field[i].unicode();
        if (c >= u'0' && c <= u'9') {
            digits = digits * 10 + (c - u'0');
            if (fraction)
                scale *= 10;
        } else if ((c == u'.' || c == u',') && !fraction) {
            fraction = true;
        } else {
            plain = false;
        }
    }
    // A lone point or comma has no digit and falls through to the parser, which rejects it and so
    // gives 0.
    if (plain && field.size() > (fraction ? 1 : 0))
        return double(digits) / double(scale);
    bool ok = false;
    const double value = field.contains(u',') ? field.toString().replace(u',', u'.').toDouble(&ok)
                                              : field.toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace

QString trimmedHorizontalSpace(const QString& text)
{
    return trimmedView(text).toString();
}

SubtitleDocument parseSubtitleDocument(const QString& input)
{
    QStringView original(input);
    // The mark has to go before the header test, which looks at the very first character.
    if (original.startsWith(QChar(0xFEFF)))
        original = original.mid(1);
    SubtitleDocument document;
    document.isWebVTT = startsWithHeaderWord(original);
    // The blocks and lines below are views into this string, so it must not change once the loop
    // has begun.
    QString text = original.toString();
    text.replace(u"\r\n"_qs, u"\n"_qs);
    for (const QStringView block : QStringView(text).split(u"\n\n")) {
        if (trimmedView(block).isEmpty())
            continue;
        const QList<QStringView> lines = block.split(u'\n');
        qsizetype timecodeAt = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The first line with an arrow is the timecode line; a later one stays part of the cue
            // text.
            if (lines[i].contains(u"-->")) {
                timecodeAt = i;
                break;
            }
        }
        const int position = int(document.cues.size());
        if (timecodeAt < 0) {
            // Only the first header block is taken out; a later block that starts with the same
            // word is kept like a note.
            if (document.isWebVTT && !document.header && startsWithHeaderWord(trimmedView(block)))
                document.header = block.toString();
            else
                document.keptBlocks.emplace_back(position, block.toString());
            continue;
        }
        // The lines are views of the block, so each field is one slice of it.
        const qsizetype timecodeStart = lines[timecodeAt].data() - block.data();
        // The added 1 skips the line feed. When the timecode is the last line, this lands one past
        // the end: the block "7\nA-->B" has 7 characters, the line starts at 2 and is 5 long, so
        // `textStart` is 8 and the text is empty.
        const qsizetype textStart = timecodeStart + lines[timecodeAt].size() + 1;
        const QStringView cueText = textStart <= block.size() ? block.mid(textStart) : QStringView();
        // A timecode with no text is no cue: it takes no cue number and is written back as it was
        // read.
        if (trimmedView(cueText).isEmpty()) {
            document.keptBlocks.emplace_back(position, block.toString());
            continue;
        }
        Cue cue;
        // Everything before the line feed that precedes the timecode. With the timecode on the
        // first line the length would be -1, so it is held at 0 and the index is empty.
        cue.index = block.left(std::max<qsizetype>(0, timecodeStart - 1)).toString();
        cue.timecode = lines[timecodeAt].toString();
        cue.text = cueText.toString();
        cue.budget = cueBudget(cueDuration(cue.timecode));
        document.cues.push_back(std::move(cue));
    }
    return document;
}

double parseCueTimestamp(const QString& timestamp)
{
    // Only the first word is read, so WebVTT cue settings after the end time are ignored.
    const QList<QStringView> words = trimmedView(timestamp).split(u' ', Qt::SkipEmptyParts);
    const QStringView first = words.isEmpty() ? QStringView() : words.first();
    const QList<QStringView> fields = first.split(u':', Qt::SkipEmptyParts);
    // One to three fields are read from the right as seconds, minutes and hours: "00:01:02,500"
    // gives 62.5. No field, or more than three, gives 0.
    switch (fields.size()) {
    case 1: return fieldValue(fields[0]);
    case 2: return fieldValue(fields[0]) * 60 + fieldValue(fields[1]);
    case 3: return fieldValue(fields[0]) * 3600 + fieldValue(fields[1]) * 60 + fieldValue(fields[2]);
    default: return 0;
    }
}

double cueDuration(const QString& timecodeLine)
{
    const qsizetype arrow = timecodeLine.indexOf(u"-->"_qs);
    // A line needs exactly one arrow; a second one makes the range ambiguous and gives 0.
    if (arrow < 0 || timecodeLine.indexOf(u"-->"_qs, arrow + 3) >= 0)
        return 0;
    const double duration = parseCueTimestamp(timecodeLine.mid(arrow + 3)) - parseCueTimestamp(timecodeLine.left(arrow));
    return duration >= 0 ? duration : 0; // NaN fails the test too
}

qint64 cueBudget(double seconds)
{
    const double scaled = 17.0 * seconds;
    // The test is negated so that NaN is caught as well; neither it nor a huge positive value
    // reaches `llround`. From 83.5 on, rounding would give 84 anyway.
    if (!(scaled < 83.5)) // also infinite values
        return 84;
    const qint64 rounded = std::llround(scaled);
    // 2.5 seconds give 42.5, rounded to 43; half a second gives 8.5, rounded to 9 and raised to
    // 15. An unreadable timecode counts as 0 seconds and also gets 15.
    return rounded > 83 ? 84 : rounded < 16 ? 15 : rounded;
}

TranslationResumeStore::Chunk cueResumeChunk(const Cue& cue, int position, int cueCount)
{
    // Index and timecode go in beside the text, so two cues with the same words but different
    // times hand over different data.
    return TranslationResumeStore::makeChunk(position, cueCount, cue.text, cue.index + u'\n' + cue.timecode);
}

QString writableCueText(const QString& text)
{
    QStringList kept;
    for (const QString& line : text.split(u'\n')) {
        // The trimming serves the test alone; a line that stays keeps its indentation.
        if (!line.trimmed().isEmpty())
            kept.append(line);
    }
    QString joined = kept.join(u'\n');
    // One pass is not enough, since a replacement can form a new arrow: "--->" becomes "-->" and
    // then "->". Each pass shortens the text, so the loop ends.
    while (joined.contains(u"-->"_qs))
        joined.replace(u"-->"_qs, u"->"_qs);
    return joined;
}

QString renderSubtitleDocument(const SubtitleDocument& document, const std::vector<int>& untranslated,
                               bool cancelled)
{
    const int cueCount = int(document.cues.size());
    // Only the size of the list is compared, so it must name each cue at most once. A document
    // without cues is written, and a cancelled task gets its text back even with nothing
    // translated.
    if (cueCount > 0 && int(untranslated.size()) == cueCount && !cancelled)
        throw EngineError(localizedFromDefaults(u"Subtitle translation failed: 0/%1 cues translated — check the "
                                                u"translation engine"_qs)
                              .arg(cueCount),
                          EngineError::Kind::permanent);
    QStringList blocks;
    size_t kept = 0;
    for (int p = 0; p < cueCount; ++p) {
        // Needs `keptBlocks` in rising order of position, as parsing leaves it. A block at
        // position 1 comes after cue 0 and before cue 1.
        while (kept < document.keptBlocks.size() && document.keptBlocks[kept].first <= p)
            blocks.append(document.keptBlocks[kept++].second);
        const Cue& cue = document.cues[size_t(p)];
        // Without an index no line is written for it, or an empty line would stand before the
        // timecode.
        blocks.append(cue.index.isEmpty() ? cue.timecode + u'\n' + cue.text
                                          : cue.index + u'\n' + cue.timecode + u'\n' + cue.text);
    }
    // Blocks after the last cue, or all of them when there are no cues.
    for (; kept < document.keptBlocks.size(); ++kept)
        blocks.append(document.keptBlocks[kept].second);
    QString body = blocks.join(u"\n\n"_qs);
    // The header is not among the blocks, so it is put back in front here, with the bare word when
    // none was stored.
    if (document.isWebVTT)
        body = document.header.value_or(u"WEBVTT"_qs) + u"\n\n"_qs + body;
    return body + u'\n';
}

} // namespace qm::TranslationEngine
