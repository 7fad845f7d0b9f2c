// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMVocabulary.h"

#include "base/BoundedRead.h"

#include <QDir>
#include <QFile>

#include <optional>
#include <utility>
#include <vector>

namespace qm {

namespace {

QStringList builtInTable()
{
    QStringList table{u" "_qs, u"'"_qs};
    for (char16_t letter = u'a'; letter <= u'z'; ++letter)
        table.append(QString(QChar(letter)));
    for (char16_t letter = u'а'; letter <= u'я'; ++letter)
        table.append(QString(QChar(letter)));
    for (const QString& letter : {u"ё"_qs, u"і"_qs, u"ғ"_qs, u"қ"_qs, u"ң"_qs, u"ү"_qs, u"ұ"_qs, u"һ"_qs, u"ә"_qs, u"ө"_qs})
        table.append(letter);
    return table;
}

// The id after the line's last space: a decimal integer, optionally signed,
// from 0 to the largest id allowed.
std::optional<qint64> lineID(const QString& rest)
{
    const qsizetype digits = rest.startsWith(u'+') || rest.startsWith(u'-') ? 1 : 0;
    if (rest.size() == digits)
        return std::nullopt;
    for (qsizetype i = digits; i < rest.size(); ++i) {
        if (rest[i] < u'0' || rest[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 id = rest.toLongLong(&ok);
    if (!ok || id < 0 || id > GigaAMVocabulary::largestID)
        return std::nullopt;
    return id;
}

} // namespace

QStringList GigaAMVocabulary::loadVocabulary(const QString& directory, const QString& vocabFile)
{
    if (vocabFile.isEmpty())
        return builtInMultilingual();
    return readVocabularyFile(QDir(directory).filePath(vocabFile));
}

QStringList GigaAMVocabulary::readVocabularyFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    const std::optional<QByteArray> bytes = readAtMost(file, maximumFileBytes);
    if (!bytes)
        throw ReadError(QStringLiteral("%1: larger than %2 bytes").arg(path).arg(maximumFileBytes).toStdString());
    const QString text = QString::fromUtf8(*bytes);

    std::vector<std::pair<qsizetype, QString>> entries;
    qint64 largest = 0;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype space = line.lastIndexOf(u' ');
        if (space < 0)
            continue;
        const std::optional<qint64> id = lineID(line.mid(space + 1));
        if (!id)
            continue;
        entries.emplace_back(qsizetype(*id), line.left(space));
        largest = std::max(largest, *id);
    }
    // The table is made once at its final size: one line with a large id
    // must not cost an append per id below it. A later line for an id wins.
    QStringList table(qsizetype(largest + 1));
    for (auto& [id, token] : entries)
        table[id] = std::move(token);
    return table;
}

const QStringList& GigaAMVocabulary::builtInMultilingual()
{
    static const QStringList table = builtInTable();
    return table;
}

} // namespace qm
