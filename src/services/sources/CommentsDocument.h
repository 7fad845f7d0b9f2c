// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/CommentsDownloader.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace qm::CommentsDocument {

// The top level of the helper's info file when it is a JSON object; none for
// anything else (not JSON, an array, a bare value).
std::optional<QJsonObject> parseInfo(const QByteArray& infoJson);

// The comments of an info file as a readable document: a header with the
// title and the link, the count line, a rule, then one numbered thread per
// top-level comment with its replies indented below it. `cap` is the most
// comments asked for (0 or less: no cap); it shows only in the count line.
// Throws CommentsDownloader::CommentsError when the file holds no comments.
// Pure text work: any thread.
CommentsDownloader::FetchResult render(const QJsonObject& info, const QUrl& link, const QString& title, qint64 cap);

// The message of a video without comments, in the interface language.
QString noCommentsMessage();

} // namespace qm::CommentsDocument
