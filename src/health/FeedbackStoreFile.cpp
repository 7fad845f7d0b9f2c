// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackStoreFile.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/Json.h"
#include "health/FeedbackJson.h"
#include "base/PrivateFolder.h"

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
    if (!exists())
        return {};
    const QString folder = QFileInfo(m_path).absolutePath();
    ::chmod(QFile::encodeName(folder).constData(), privateFolderMode);
    const std::optional<QByteArray> bytes = readRegularFile(m_path, maximumBytes, FinalLink::refuse);
    if (bytes) {
        try {
            return {Outcome::loaded, FeedbackStore::fromJson(json::parseObject(*bytes))};
        } catch (const json::JsonError&) {
        }
    }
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
