// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/ScriptedReplyScript.h"

#include "base/BoundedRead.h"
#include "base/Json.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace qm {

namespace {

[[noreturn]] void invalid(const QString& fileName, const QString& reason)
{
    throw ScriptedReplyScript::Invalid((fileName + u": "_qs + reason).toStdString());
}

ScriptedReplyScript::Reply replyOf(const QJsonValue& value, qsizetype index, const QString& fileName)
{
    const QString where = u"reply %1"_qs.arg(index + 1);
    if (!value.isObject())
        invalid(fileName, where + u" is not an object"_qs);
    const QJsonObject object = value.toObject();
    ScriptedReplyScript::Reply reply;
    if (object.contains(u"when"_qs)) {
        const std::optional<QString> when = json::stringValue(object, u"when"_qs);
        if (!when || when->isEmpty())
            invalid(fileName, where + u" has a \"when\" that is not a non-empty text"_qs);
        reply.when = *when;
    }
    const bool hasText = object.contains(u"text"_qs);
    const bool hasPieces = object.contains(u"pieces"_qs);
    if (hasText == hasPieces)
        invalid(fileName, where + u" needs either \"text\" or \"pieces\""_qs);
    if (hasText) {
        const std::optional<QString> text = json::stringValue(object, u"text"_qs);
        if (!text || text->trimmed().isEmpty())
            invalid(fileName, where + u" has a \"text\" that is not a non-empty text"_qs);
        reply.pieces = ScriptedReplyScript::wordPieces(*text);
    } else {
        const QJsonValue pieces = object.value(u"pieces"_qs);
        if (!pieces.isArray() || pieces.toArray().isEmpty())
            invalid(fileName, where + u" has \"pieces\" that are not a non-empty list"_qs);
        for (const QJsonValue& piece : pieces.toArray()) {
            if (!piece.isString() || piece.toString().isEmpty())
                invalid(fileName, where + u" has a piece that is not a non-empty text"_qs);
            reply.pieces.append(piece.toString());
        }
    }
    return reply;
}

} // namespace

ScriptedReplyScript ScriptedReplyScript::read(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    QString failure;
    const std::optional<QByteArray> bytes = readRegularFile(path, maximumBytes, FinalLink::follow, &failure);
    if (!bytes)
        invalid(fileName, failure.isEmpty() ? u"cannot be read, or is larger than 1 MiB"_qs : failure);
    return parse(*bytes, fileName);
}

ScriptedReplyScript ScriptedReplyScript::parse(const QByteArray& text, const QString& fileName)
{
    QJsonObject root;
    try {
        root = json::parseObject(text);
    } catch (const json::JsonError& error) {
        invalid(fileName, u"is not a JSON object ("_qs + QString::fromUtf8(error.what()) + u")"_qs);
    }
    ScriptedReplyScript script;
    if (root.contains(u"pauseMilliseconds"_qs)) {
        const std::optional<qint64> pause = json::int64Value(root, u"pauseMilliseconds"_qs);
        if (!pause || *pause < 0 || *pause > maximumPauseMilliseconds)
            invalid(fileName, u"\"pauseMilliseconds\" is not a whole number from 0 to %1"_qs.arg(maximumPauseMilliseconds));
        script.pause = std::chrono::milliseconds(*pause);
    }
    const QJsonValue replies = root.value(u"replies"_qs);
    if (!replies.isArray() || replies.toArray().isEmpty())
        invalid(fileName, u"has no \"replies\" list, or an empty one"_qs);
    const QJsonArray list = replies.toArray();
    for (qsizetype index = 0; index < list.size(); ++index)
        script.replies.push_back(replyOf(list.at(index), index, fileName));
    return script;
}

QStringList ScriptedReplyScript::wordPieces(const QString& text)
{
    QStringList pieces;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool startsWord = !text[i].isSpace() && i > 0 && text[i - 1].isSpace();
        if (startsWord && !current.trimmed().isEmpty()) {
            // The white space before this word moves to the new piece.
            qsizetype spaces = 0;
            while (spaces < current.size() && current[current.size() - 1 - spaces].isSpace())
                ++spaces;
            pieces.append(current.left(current.size() - spaces));
            current = current.right(spaces);
        }
        current += text[i];
    }
    if (!current.isEmpty())
        pieces.append(current);
    return pieces;
}

} // namespace qm
