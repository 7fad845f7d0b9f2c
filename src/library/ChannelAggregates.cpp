// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/ChannelAggregates.h"

#include "core/QuillmarshLog.h"
#include "core/SanitizedFileName.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace qm {

namespace {

constexpr qsizetype folderNameLimit = 80;

} // namespace

ChannelAggregates::ChannelAggregates(std::shared_ptr<TranscriptMirror> mirror, QString root)
    : m_mirror(std::move(mirror))
    , m_root(std::move(root))
{
}

QStringList ChannelAggregates::distinctFolderNames(const std::vector<HistoryItem>& items)
{
    QStringList names;
    for (const HistoryItem& item : items) {
        if (item.folderName && !names.contains(*item.folderName))
            names.append(*item.folderName);
    }
    return names;
}

std::vector<HistoryItem> ChannelAggregates::sharingAChannel(
    const std::vector<HistoryItem>& items, const std::vector<HistoryItem>& others)
{
    // Folder names repeat across a library: each distinct one is sanitised once.
    QHash<QString, QString> folders;
    const auto folderOf = [&](const QString& name) {
        auto found = folders.find(name);
        if (found == folders.end())
            found = folders.insert(name, sanitizedFileName(name, folderNameLimit));
        return *found;
    };
    QSet<QString> wanted;
    for (const HistoryItem& other : others) {
        if (other.folderName)
            wanted.insert(folderOf(*other.folderName));
    }
    std::vector<HistoryItem> result;
    if (wanted.isEmpty())
        return result;
    for (const HistoryItem& item : items) {
        if (item.folderName && wanted.contains(folderOf(*item.folderName)))
            result.push_back(item);
    }
    return result;
}

// The items of a channel: those whose folder name sanitises to the same folder.
std::vector<HistoryItem> ChannelAggregates::members(const QString& folderName, const std::vector<HistoryItem>& items) const
{
    const QString folder = sanitizedFileName(folderName, folderNameLimit);
    std::vector<HistoryItem> result;
    for (const HistoryItem& item : items) {
        if (item.folderName && sanitizedFileName(*item.folderName, folderNameLimit) == folder)
            result.push_back(item);
    }
    return result;
}

std::optional<QString> ChannelAggregates::own(const QString& folderName) const
{
    const QString path = m_mirror->aggregatePath(folderName, m_root);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    if (!m_mirror->aggregateMatches(path, folderName)) {
        QuillmarshLog::history.info(
            QStringLiteral("HistoryStore: left alone the aggregate %1, which belongs to another channel than %2.")
                .arg(path, folderName));
        return std::nullopt;
    }
    return path;
}

bool ChannelAggregates::rebuild(
    const QStringList& folderNames, const std::vector<HistoryItem>& items, QStringList* rewritten) const
{
    for (const QString& name : folderNames) {
        const QString path = m_mirror->aggregatePath(name, m_root);
        if (!path.isEmpty() && QFileInfo::exists(path) && !own(name))
            continue;
        try {
            m_mirror->rebuildChannelAggregate(name, members(name, items), m_root);
        } catch (const std::exception&) {
            return false;
        }
        if (rewritten && !path.isEmpty() && QFileInfo::exists(path))
            rewritten->append(path);
    }
    return true;
}

} // namespace qm
