// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace qm::MediaDownloader {

// Searches the raw HTML of a web page for media addresses and its title, with
// case-insensitive regular expressions and without parsing the page. Pure text
// work: nothing is fetched or checked here; the caller checks each candidate.

// The media extensions, sorted, joined with "|" (built once).
const QString& extensionAlternation();

// Candidate media addresses in the order found: Open Graph and player meta
// tags, audio and video elements, absolute addresses ending in a media
// extension, then quoted relative media paths joined to the page's origin and
// to every CDN-like host the page names. Repeats are dropped; with a `hint`
// (the file name the helper reported) the candidates ending in it come first.
QList<QUrl> scrapePage(const QString& page, const QUrl& pageUrl, const std::optional<QString>& hint);

// The page's title (og:title, else the title element), entities replaced, cut
// at the first site separator (" — ", " – ", " | ", " · "); none when empty.
std::optional<QString> pageTitle(const QString& page);

// The content values of the meta tags that name one of `names` (matched
// without regard to case) somewhere before their content="…": for each tag,
// from "<meta" to its ">", the last non-empty value, which may run past the
// ">". This is what <meta[^>]+(?:names)[^>]+content="([^"]+)" finds, in time
// linear in the page: that pattern backtracks without end over a long page
// of "<meta" tags that never close.
QStringList metaContents(const QString& page, const QStringList& names);

// Capture group 1 of every match, or the whole text of every match, in order.
// A pattern that does not compile gives nothing.
QStringList regexCaptures(const QString& pattern, const QString& text);
QStringList regexMatches(const QString& pattern, const QString& text);

} // namespace qm::MediaDownloader
