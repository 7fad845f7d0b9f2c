// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/CommentsDocument.h"

#include "core/Localization.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QList>

#include <cmath>

namespace qm::CommentsDocument {

namespace {

// Turns the JSON info of a video's comments into one plain-text document. parseInfo lets through
// bytes that hold a JSON object, and render works on that object in two passes: it first sorts the
// comments into top-level ones and replies keyed by their parent's id, then writes the threads in
// the order the file gave them. The helpers read fields leniently, so a missing or wrongly typed
// detail such as the author or date costs a piece of a line, not the document. Nothing but
// constants is shared between calls.
const QString topLevelParent = QStringLiteral("root");
// Four spaces, the reply arrow and a space: six characters, the replies' indent.
const QString replyPrefix = QStringLiteral("    \u21B3 ");
const QString topLevelIndent = QStringLiteral("    ");

// A JSON number that is a whole number inside the 64-bit range; JSON keeps
// every number as a double, so 3.0 counts and 3.5 does not.
std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The bound sits below 2^63 (about 9.22e18), so the cast that follows stays in range;
    // converting a larger double to qint64 would be undefined behaviour.
    if (std::trunc(number) != number || std::abs(number) >= 9.0e18)
        return std::nullopt;
    return static_cast<qint64>(number);
}

bool isTopLevel(const QJsonObject& comment)
{
    const QJsonValue parent = comment.value(QStringLiteral("parent"));
    // A parent that is missing or not a string also counts as top level, so such a comment still
    // gets a number of its own.
    return !parent.isString() || parent.toString() == topLevelParent;
}

// The first line's details after the prefix: pin, author, uploader mark, date, likes.
QString headLine(const QJsonObject& comment)
{
    QString line;
    if (comment.value(QStringLiteral("is_pinned")).toBool(false))
        line += QStringLiteral("\U0001F4CC ");
    const QJsonValue author = comment.value(QStringLiteral("author"));
    line += author.isString() ? author.toString() : QStringLiteral("?");
    if (comment.value(QStringLiteral("author_is_uploader")).toBool(false))
        line += QStringLiteral(" (uploader)");
    const QJsonValue timestamp = comment.value(QStringLiteral("timestamp"));
    if (timestamp.isDouble()) {
        // Seconds since 1970 in the user's own time zone; a time outside the
        // calendar's range gives no date.
        const double seconds = timestamp.toDouble();
        // The bound keeps the cast to qint64 defined. Flooring sends times before 1970 to the
        // earlier second: -0.5 becomes -1, where a bare cast would give 0.
        const QDateTime when = std::abs(seconds) < 1.0e14
                                   ? QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(seconds)), Qt::LocalTime)
                                   : QDateTime();
        if (when.isValid())
            line += QStringLiteral(" · ") + when.toString(QStringLiteral("yyyy-MM-dd"));
    }
    const std::optional<qint64> likes = wholeNumber(comment.value(QStringLiteral("like_count")));
    if (likes && *likes >= 1)
        line += QStringLiteral(" · \U0001F44D ") + QString::number(*likes);
    return line;
}

void appendBlock(QString& out, const QJsonObject& comment, const QString& prefix, const QString& indent)
{
    out += prefix + headLine(comment) + u'\n';
    QString body = comment.value(QStringLiteral("text")).toString().trimmed();
    // The body was trimmed first, so a trailing line break leaves no indented empty line. With a
    // four-space indent, "a\nb" has both its lines start four spaces in.
    body.replace(u'\n', u'\n' + indent);
    out += indent + body + u'\n';
}

QString countLine(qsizetype count, const std::optional<qint64>& total, qint64 cap)
{
    // The total appears when it is known and larger than the count. 50 of 50 gives "Fetched 50
    // (sorted by top)"; 50 of 200 with a cap of 50 gives "Fetched 50 of ~200 (sorted by top; cap
    // 50)".
    if (!total || count >= *total)
        return QStringLiteral("Fetched %1 (sorted by top)\n").arg(count);
    const QString capText = cap > 0 ? QString::number(cap) : QStringLiteral("none");
    return QStringLiteral("Fetched %1 of ~%2 (sorted by top; cap %3)\n").arg(count).arg(*total).arg(capText);
}

} // namespace

std::optional<QJsonObject> parseInfo(const QByteArray& infoJson)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(infoJson, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString noCommentsMessage()
{
    return localizedFromDefaults(
        QStringLiteral("No comments available (video has none, or this site doesn't support comment download)."));
}

CommentsDownloader::FetchResult render(const QJsonObject& info, const QUrl& link, const QString& title, qint64 cap)
{
    QList<QJsonObject> comments;
    for (const QJsonValue& value : info.value(QStringLiteral("comments")).toArray()) {
        // Entries that are not objects are dropped before counting, so a list holding nothing else
        // ends in the same error as a missing or empty list.
        if (value.isObject())
            comments.append(value.toObject());
    }
    if (comments.isEmpty())
        throw CommentsDownloader::CommentsError(noCommentsMessage());
    const std::optional<qint64> total = wholeNumber(info.value(QStringLiteral("comment_count")));

    QList<QJsonObject> topLevel;
    QHash<QString, QList<QJsonObject>> replies;
    for (const QJsonObject& comment : comments) {
        if (isTopLevel(comment))
            topLevel.append(comment);
        else
            replies[comment.value(QStringLiteral("parent")).toString()].append(comment);
    }

    const QString address = link.toString(QUrl::FullyEncoded);
    QString out = QStringLiteral("Comments — ") + title + u'\n' + address + u'\n';
    out += countLine(comments.size(), total, cap);
    out += QString(40, QChar(0x2500)) + QStringLiteral("\n\n");
    int number = 0;
    for (const QJsonObject& comment : topLevel) {
        ++number;
        appendBlock(out, comment, u'[' + QString::number(number) + QStringLiteral("] "), topLevelIndent);
        const QJsonValue id = comment.value(QStringLiteral("id"));
        // Replies find their thread through this id, so a comment without a string id is written
        // alone.
        if (id.isString()) {
            for (const QJsonObject& reply : replies.value(id.toString()))
                appendBlock(out, reply, replyPrefix, QString(replyPrefix.size(), u' '));
        }
        out += u'\n';
    }
    return {out, comments.size(), total};
}

} // namespace qm::CommentsDocument
