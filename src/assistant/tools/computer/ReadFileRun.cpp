// SPDX-License-Identifier: GPL-3.0-or-later
// read_file: a document as text, capped. Plain text is read only as far as
// the cap can show, so a multi-gigabyte log costs no more than a short one;
// other formats go through the document extractor.
#include "assistant/tools/computer/ComputerToolRuns.h"

#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/tools/computer/ComputerFileOperations.h"
#include "assistant/tools/computer/ComputerToolError.h"
#include "assistant/tools/computer/ComputerToolPaths.h"
#include "base/BoundedRead.h"
#include "base/text/Graphemes.h"
#include "assistant/tools/AssistantToolServices.h"
#include "documents/DocumentReader.h"

#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

namespace qm::ComputerToolRuns {
namespace {

struct ReadText {
    QString text;
    // The file's size when only its beginning was read.
    std::optional<qint64> partOfSize;
};

int readCap(const std::optional<QString>& argument)
{
    if (!argument)
        return defaultReadCharacters;
    bool ok = false;
    const qlonglong value = argument->toLongLong(&ok, 10);
    if (!ok)
        return defaultReadCharacters;
    return int(std::clamp<qlonglong>(value, minimumReadCharacters, maximumReadCharacters));
}

bool isPlainText(const QString& path)
{
    static const QSet<QString> plain{u"txt"_qs, u"md"_qs,  u"markdown"_qs, u"json"_qs, u"log"_qs,
                                     u"yaml"_qs, u"yml"_qs, u"xml"_qs,      u"html"_qs, u"htm"_qs};
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension.isEmpty() || plain.contains(extension);
}

// Drops a UTF-8 sequence cut off by the end of a partial read.
QByteArray withoutCutSequence(QByteArray bytes)
{
    qsizetype start = bytes.size();
    for (int back = 1; back <= 4 && start > 0; ++back) {
        const uchar byte = uchar(bytes[bytes.size() - back]);
        if ((byte & 0xC0) != 0x80) {
            const qsizetype lead = bytes.size() - back;
            const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            if (lead + length > bytes.size())
                bytes.truncate(lead);
            break;
        }
    }
    return bytes;
}

QString decoded(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    // Not UTF-8: most such files are Latin-1 or Windows-1252.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

ReadText readPlainText(const QString& path, int cap)
{
    QString failure;
    const std::unique_ptr<QFile> file = openRegularFile(path, FinalLink::follow, &failure);
    if (!file)
        throw ComputerToolError::message(u"Could not read "_qs + path + u": "_qs + failure);
    const qint64 size = file->size();
    const qint64 limit = qint64(cap) * readBytesPerCharacter;
    QByteArray bytes = readPrefix(*file, limit);
    if (file->error() != QFileDevice::NoError)
        throw ComputerToolError::message(u"Could not read "_qs + path + u": "_qs + file->errorString());
    if (size <= bytes.size())
        return {decoded(bytes), std::nullopt};
    return {decoded(withoutCutSequence(std::move(bytes))), size};
}

// The text of a document through the reader the assistant's root was given.
ReadText readDocument(const QString& path, const AssistantToolServices& services, std::stop_token token)
{
    if (!services.documents)
        throw ComputerToolError::message(u"Could not read "_qs + path + u": documents cannot be read here"_qs);
    return {services.documents->extract(path, std::move(token)), std::nullopt};
}

} // namespace

QString runReadFile(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token)
{
    const QString path = resolveReadableToolPath(AssistantToolProtocol::readToolArgument(call.args, u"path"_qs));
    const int cap = readCap(AssistantToolProtocol::readToolArgument(call.args, u"max_chars"_qs));
    const ReadText read = isPlainText(path) ? readPlainText(path, cap) : readDocument(path, services, token);
    const qsizetype count = graphemeCount(read.text);
    QString shown = read.text;
    if (read.partOfSize)
        shown = leadingGraphemes(read.text, cap) + u"\n\u2026[truncated: file of "_qs
                + ComputerFileOperations::formattedSize(*read.partOfSize) + u"]"_qs;
    else if (count > cap)
        shown = leadingGraphemes(read.text, cap) + u"\n\u2026[truncated: "_qs + QString::number(count)
                + u" chars total]"_qs;
    return QFileInfo(path).fileName() + u" ("_qs + QString::number(count) + u" chars):\n"_qs + shown;
}

} // namespace qm::ComputerToolRuns
