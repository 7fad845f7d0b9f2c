// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/detail/HistoryRowText.h"

#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "library/detail/TextHit.h"

namespace qm {
namespace {

// Derives the short texts of a library row from its item. The badge and the kind word depend on
// the source type, with files decided by their name or their segments. The preview and the snippet
// cut by graphemes, so a combined character is not split, and both turn line feeds into blanks to
// stay on one line.
constexpr qsizetype previewSourceLength = 600;
constexpr qsizetype previewLength = 140;
constexpr qsizetype snippetContext = 30;

// The extension of the last path component: what follows its last dot.
QString fileExtension(const QString& sourceName)
{
    const QString name = sourceName.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// Replaces one character by one, so the text keeps its length.
QString blanksForLineFeeds(QStringView text)
{
    QString result = text.toString();
    result.replace(u'\n', u' ');
    return result;
}

} // namespace

QString HistoryRowText::badgeText(const HistoryItem& item)
{
    switch (item.sourceType) {
    case HistorySource::voiceMemo:
        return QStringLiteral("MIC");
    case HistorySource::dictation:
        return QStringLiteral("TXT");
    case HistorySource::url:
        return QStringLiteral("URL");
    case HistorySource::file:
        break;
    }
    // talk.mp3 gives MP3 and archive.tar.gz gives GZ; a name without a dot gives an empty
    // extension and falls through to the general word.
    const QString extension = fileExtension(item.sourceName);
    const qsizetype length = graphemeCount(extension);
    return length >= 1 && length <= 4 ? extension.toUpper() : localized(QStringLiteral("FILE"));
}

QString HistoryRowText::kindLabel(const HistoryItem& item)
{
    switch (item.sourceType) {
    case HistorySource::voiceMemo:
        return localized(QStringLiteral("Voice note"));
    case HistorySource::dictation:
        return localized(QStringLiteral("Dictation"));
    case HistorySource::url:
        return localized(QStringLiteral("Link"));
    case HistorySource::file:
        break;
    }
    return localized(item.segmentCount() == 0 ? QStringLiteral("Text") : QStringLiteral("Transcript"));
}

// An item without its body must carry an outline.
QString HistoryRowText::plainPreview(const HistoryItem& item)
{
    // An item listed without its text keeps as much of it as the preview needs.
    const QString text = item.hasBody() ? item.text : item.outline->leadingText();
    // Cutting to 600 first spares flattening a long transcript, and trimming before the second cut
    // keeps leading blank lines from using up the 140.
    const QString flattened = blanksForLineFeeds(leadingGraphemes(text, previewSourceLength)).trimmed();
    if (graphemeCount(flattened) <= previewLength)
        return flattened;
    return leadingGraphemes(flattened, previewLength) + QStringLiteral("…");
}

std::optional<MatchSnippet> HistoryRowText::matchSnippet(const HistoryItem& item, const QString& query)
{
    const QString trimmed = trimmedFindQuery(query);
    const std::optional<TextHit> hit = nextTextHit(item.text, trimmed, 0);
    if (!hit)
        return std::nullopt;
    const QStringView text(item.text);
    // Hits are UTF-16 offsets while the context counts graphemes. For a hit at 50 to 54 in 100
    // plain letters, begin is 20 and end is 84, so both sides are marked as cut.
    const qsizetype begin = graphemesBefore(text, hit->start, snippetContext);
    const qsizetype end = graphemesAfter(text, hit->end(), snippetContext);
    MatchSnippet snippet;
    snippet.before = blanksForLineFeeds(text.sliced(begin, hit->start - begin));
    snippet.hit = blanksForLineFeeds(text.sliced(hit->start, hit->length));
    snippet.after = blanksForLineFeeds(text.sliced(hit->end(), end - hit->end()));
    snippet.cutAtStart = begin > 0;
    snippet.cutAtEnd = end < text.size();
    return snippet;
}

} // namespace qm
