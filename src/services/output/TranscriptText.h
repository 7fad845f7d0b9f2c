// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace qm {

struct HistoryItem;

// The two readable text formats of the transcript mirror: a transcript file
// (a header of padded labels, then the text, timed by segment where the text
// still agrees with its segments) and the video blocks of a channel's
// "_All videos.txt". UTF-8 with line feeds; times in UTC without fractions.
namespace transcripttext {

// Words: the runs of characters that are neither white space nor line breaks.
int wordCount(const QString& text);
// Whether an item gets a readable file: a file or link transcript of at least 100 words.
bool qualifies(const HistoryItem& item);
// "mm:ss" under an hour and "hh:mm:ss" from an hour, of whole seconds.
QString timecode(double seconds);
// The "Created:" and "Generated:" time form, 2025-03-14T09:26:53Z.
QString timestamp(const QDateTime& time);
// The whole readable transcript of the item.
QString render(const HistoryItem& item);
// The first lines of a channel's aggregate; a file is that channel's aggregate
// when it begins with `aggregateSignature(channelName)`.
QString aggregateHeader(const QString& channelName, const QDateTime& generated);
QString aggregateSignature(const QString& channelName);
// The aggregate's block for the item as video number `number`.
QString videoBlock(const HistoryItem& item, int number);

} // namespace transcripttext

} // namespace qm
