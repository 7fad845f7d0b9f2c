// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackStoreFile.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/Json.h"
#include "health/FeedbackJson.h"
#include "base/PrivateFolder.h"
#include "core/QuillmarshLog.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace qm {

bool preparePrivateFolder(const QString& folder)
{
    if (!createPrivateFolder(folder))
        return false;
    return ::chmod(QFile::encodeName(folder).constData(), privateFolderMode) == 0;
}

FeedbackStoreFile::FeedbackStoreFile(QString path, std::function<QString()> stamp)
    : m_path(std::move(path)), m_stamp(std::move(stamp))
{
}

bool FeedbackStoreFile::exists() const
{
    struct stat status {};
    return ::lstat(QFile::encodeName(m_path).constData(), &status) == 0;
}

FeedbackStoreFile::Loaded FeedbackStoreFile::load()
{
    // Only this store writes the file and it has not written yet: any
    // temporary of it, a whole copy of the queue with its tickets' texts, is
    // what a killed save left.
    if (const int removed = removeOrphanedTemporaryFiles(m_path))
        QuillmarshLog::app.info(QStringLiteral("Feedback queue: removed %1 temporary file(s) of interrupted saves.").arg(removed));
    if (!exists())
        return {};
    const QString folder = QFileInfo(m_path).absolutePath();
    ::chmod(QFile::encodeName(folder).constData(), privateFolderMode);
    QString failure;
    const std::optional<QByteArray> bytes = readRegularFile(m_path, maximumBytes, FinalLink::refuse, &failure);
    if (bytes) {
        try {
            int skipped = 0;
            Loaded loaded{Outcome::loaded, FeedbackStore::fromJson(json::parseObject(*bytes), &skipped)};
            if (skipped > 0) {
                // The first save would drop them: the file as it is goes aside first.
                QuillmarshLog::app.error(QStringLiteral("Feedback queue: skipped %1 damaged record(s); the file is kept "
                                                        "aside at the next save.").arg(skipped));
                m_unreadable = true;
            }
            return loaded;
        } catch (const json::JsonError& error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    QuillmarshLog::app.error(QStringLiteral("Feedback queue: %1 could not be read (%2); it is kept aside at the next save.")
                                 .arg(QFileInfo(m_path).fileName(), failure));
    m_unreadable = true;
    return {Outcome::unreadable, {}};
}

bool FeedbackStoreFile::moveUnreadableAside()
{
    const QString aside = m_path + QStringLiteral(".unreadable-") + m_stamp();
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(aside).constData()) != 0
        && errno != ENOENT)
        return false;
    m_unreadable = false;
    return true;
}

bool FeedbackStoreFile::save(const FeedbackStore& store)
{
    if (!preparePrivateFolder(QFileInfo(m_path).absolutePath()))
        return false;
    if (m_unreadable && !moveUnreadableAside())
        return false;
    try {
        writeFileAtomically(m_path, feedbackjson::write(store.toJson()), privateFileMode);
    } catch (const AtomicWriteError&) {
        return false;
    }
    return ::chmod(QFile::encodeName(m_path).constData(), privateFileMode) == 0;
}

} // namespace qm
