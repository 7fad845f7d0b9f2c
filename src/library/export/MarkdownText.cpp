// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/export/MarkdownText.h"

#include "core/Localization.h"
#include "library/DurationText.h"
#include "library/LibraryDateText.h"

#include <algorithm>
#include <vector>

namespace qm {

namespace {

// Assembles a transcript's Markdown from a heading, a list of facts and a body. The body comes
// from one of two sources: the item's own text when no segment names a speaker, otherwise the
// segments alone, merged into blocks.
struct SpeakerBlock {
    std::optional<QString> speaker;
    QString text;
};

QString fact(const char* label, const QString& value)
{
    return QStringLiteral("- **") + localized(label) + QStringLiteral(":** ") + value + u'\n';
}

QString facts(const HistoryItem& item)
{
    QString text = fact("Date", libraryDateText(item.createdAt));
    if (item.language)
        text += fact("Language", item.language->toUpper());
    if (!item.model.isEmpty())
        text += fact("Model", item.model);
    if (const auto duration = itemDurationText(item))
        text += fact("Duration", *duration);
    return text;
}

bool hasSpeakers(const HistoryItem& item)
{
    // One segment with a speaker is enough to switch the whole body to blocks.
    return std::any_of(item.segments.begin(), item.segments.end(),
                       [](const HistorySegment& segment) { return segment.speakerId.has_value(); });
}

// Consecutive segments of one speaker merge; a speaker who returns after
// another starts a new block.
std::vector<SpeakerBlock> speakerBlocks(const HistoryItem& item)
{
    std::vector<SpeakerBlock> blocks;
    for (const HistorySegment& segment : item.segments) {
        const QString text = segment.text.trimmed();
        if (text.isEmpty())
            continue;
        // Blank segments are already skipped here, so they never split a run: A, a blank B, then A
        // again gives one block for A.
        if (!blocks.empty() && blocks.back().speaker == segment.speakerId)
            blocks.back().text += u' ' + text;
        else
            blocks.push_back({segment.speakerId, text});
    }
    return blocks;
}

QString body(const HistoryItem& item)
{
    if (!hasSpeakers(item))
        return item.text + u'\n';
    QString text;
    for (const SpeakerBlock& block : speakerBlocks(item)) {
        if (block.speaker)
            text += QStringLiteral("**") + *block.speaker + QStringLiteral(":** ");
        // The empty line makes each block a Markdown paragraph of its own.
        text += block.text + QStringLiteral("\n\n");
    }
    return text;
}

} // namespace

QString markdownText(const HistoryItem& item)
{
    // The facts end in a line break, so the extra one leaves an empty line that separates the list
    // from the body.
    return QStringLiteral("# ") + item.sourceName + QStringLiteral("\n\n") + facts(item) + u'\n' + body(item);
}

} // namespace qm
