// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AssistantActionLog.h"

#include "base/PrivateFolder.h"
#include "platform/StandardFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStringDecoder>

#include <fcntl.h>
#include <unistd.h>

namespace qm {
namespace {

// Tools whose successful result is the user's own material.
bool resultIsMaterial(const QString& tool)
{
    return tool == u"read_file" || tool == u"read_transcript" || tool == u"list_folder";
}

// Arguments that carry a whole document or table.
bool argumentIsMaterial(const QString& name)
{
    return name == u"content" || name == u"rows";
}

// Loops because write may take only part of the bytes. An error or a zero step ends it silently; a
// record cut short this way does not parse as an object, and loadRecent passes over it.
void writeAll(int descriptor, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(descriptor, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (step <= 0)
            return;
        written += step;
    }
}

} // namespace

AssistantActionLog::AssistantActionLog(std::optional<QString> folder, QObject* parent)
    : QObject(parent)
    , m_folder(folder.value_or(defaultFolder()))
    , m_fileURL(QDir(m_folder).filePath(u"actions.jsonl"_qs))
{
    // The folder must exist before append can create the file in it, since open makes the file but
    // not its folders.
    createPrivateFolder(m_folder);
    loadRecent();
}

AssistantActionLog& AssistantActionLog::shared()
{
    // Built on first use and never deleted, so it can still be used while other static objects are
    // being destroyed at exit.
    static AssistantActionLog* log = new AssistantActionLog();
    return *log;
}

QString AssistantActionLog::defaultFolder()
{
    return QDir(StandardFolders::applicationSupport()).filePath(u"Quillmarsh/assistant/v1"_qs);
}

QString AssistantActionLog::fingerprint(const QString& text)
{
    // The digest is taken over UTF-8, but the count is QString's, in UTF-16 units. "hello" becomes
    // "(5 characters, sha256 2cf24dba5fb0)".
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    return u"("_qs + QString::number(text.size()) + u" characters, sha256 "_qs
           + QString::fromLatin1(digest.left(12)) + u")"_qs;
}

AssistantActionRecord AssistantActionLog::redacted(AssistantActionRecord record)
{
    // A value of 200 characters stays readable and one of 201 is replaced; "content" and "rows"
    // are replaced at any length.
    for (auto& [name, value] : record.args)
        if (argumentIsMaterial(name) || value.size() > clearTextLimit)
            value = fingerprint(value);
    // A failed or denied read keeps its short summary, because that text is not the material that
    // was to be read.
    const bool material = record.outcome == AssistantActionRecord::Outcome::ok && resultIsMaterial(record.tool);
    if (material || record.summary.size() > clearTextLimit)
        record.summary = fingerprint(record.summary);
    return record;
}

void AssistantActionLog::loadRecent()
{
    QFile file(m_fileURL);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    // One invalid UTF-8 sequence anywhere leaves the recent list empty; the file itself is not
    // touched.
    if (decoder.hasError())
        return;
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    // New records are at the end of the file, so the tail is kept. Lines are counted before they
    // are parsed, so unreadable ones among the last 200 make the list shorter.
    if (lines.size() > recentLimit)
        lines = lines.mid(lines.size() - recentLimit);
    for (const QString& line : lines) {
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
        if (!document.isObject())
            continue;
        if (std::optional<AssistantActionRecord> record = AssistantActionRecord::fromJson(document.object()))
            m_recent.append(std::move(*record));
    }
}

void AssistantActionLog::rotateIfFull()
{
    const QFileInfo current(m_fileURL);
    if (!current.exists() || current.size() < rotationBytes)
        return;
    const QString previous = QDir(m_folder).filePath(u"actions.1.jsonl"_qs);
    // rename(2) replaces the older copy in one step.
    ::rename(QFile::encodeName(m_fileURL).constData(), QFile::encodeName(previous).constData());
}

void AssistantActionLog::append(AssistantActionRecord record)
{
    // Redacting comes first, so the list, the listeners of appended and the file all get the same
    // reduced record. The signal goes out before the write: a record that cannot be written still
    // shows in recent().
    record = redacted(std::move(record));
    m_recent.append(record);
    while (m_recent.size() > recentLimit)
        m_recent.removeFirst();
    emit appended();

    const QByteArray line = QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact) + '\n';
    // Must run before the open, which then creates the new file. The size is checked before the
    // line is added, so a file one byte below the bound still takes a whole record.
    rotateIfFull();
    const int descriptor = ::open(QFile::encodeName(m_fileURL).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                                  0600);
    if (descriptor < 0)
        return;
    writeAll(descriptor, line);
    ::close(descriptor);
}

} // namespace qm
