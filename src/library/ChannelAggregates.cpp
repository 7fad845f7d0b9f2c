// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/ChannelAggregates.h"

#include "core/QuillmarshLog.h"
#include "core/SanitizedFileName.h"
#include "library/HistoryItemFile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace qm {

namespace {

// Selects library items by channel and rebuilds the aggregates those channels have in the mirror.
// Selection and grouping match on the sanitised folder name, not the raw one, so two names that
// sanitise alike count as one channel there. The static helpers only filter the lists they are
// given; the other methods go through the shared mirror and leave an existing aggregate alone
// unless isOwn accepts it.
constexpr qsizetype folderNameLimit = 80;

// The folder each channel name sanitises to. Folder names repeat across a
// library: each distinct one is sanitised once.
class FolderKeys {
public:
    QString of(const QString& folderName)
    {
        auto found = m_keys.find(folderName);
        if (found == m_keys.end())
            found = m_keys.insert(folderName, sanitizedFileName(folderName, folderNameLimit));
        return *found;
    }

private:
    QHash<QString, QString> m_keys;
};

} // namespace

ChannelAggregates::ChannelAggregates(std::shared_ptr<TranscriptMirror> mirror, QString root)
    : m_mirror(std::move(mirror))
    , m_root(std::move(root))
{
}

// Compares the names as written, so two that sanitise to one folder both stay in the list. Items
// without a folder name add nothing.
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
    FolderKeys folders;
    QSet<QString> wanted;
    for (const HistoryItem& other : others) {
        if (other.folderName)
            wanted.insert(folders.of(*other.folderName));
    }
    std::vector<HistoryItem> result;
    // When none of the others has a folder name nothing can match, so the items are not scanned.
    if (wanted.isEmpty())
        return result;
    for (const HistoryItem& item : items) {
        if (item.folderName && wanted.contains(folders.of(*item.folderName)))
            result.push_back(item);
    }
    return result;
}

QStringList ChannelAggregates::withEveryText(const QStringList& folderNames, const std::vector<HistoryItem>& items)
{
    FolderKeys folders;
    QHash<QString, QUuid> unread; // the first item without its text, by channel
    for (const HistoryItem& item : items) {
        // An item without a folder name belongs to no channel, so its missing text holds nothing
        // back.
        if (item.folderName && !item.hasBody())
            unread.insert(folders.of(*item.folderName), item.id);
    }
    QStringList names;
    for (const QString& name : folderNames) {
        // Looked up by sanitised folder, so one unread item holds back each listed name that
        // shares its folder, not just the name it carries.
        const auto found = unread.constFind(folders.of(name));
        if (found == unread.constEnd()) {
            names.append(name);
            continue;
        }
        QuillmarshLog::history.error(
            QStringLiteral("HistoryStore: the aggregate of %1 was left as it was: the text of %2 could not be read.")
                .arg(name, historyfile::fileName(*found)));
    }
    return names;
}

std::optional<QString> ChannelAggregates::own(const QString& folderName) const
{
    const QString path = m_mirror->aggregatePath(folderName, m_root);
    if (path.isEmpty() || !QFileInfo::exists(path) || !isOwn(path, folderName))
        return std::nullopt;
    return path;
}

bool ChannelAggregates::isOwn(const QString& existingPath, const QString& folderName) const
{
    if (m_mirror->aggregateMatches(existingPath, folderName))
        return true;
    QuillmarshLog::history.info(
        QStringLiteral("HistoryStore: left alone the aggregate %1, which belongs to another channel than %2.")
            .arg(existingPath, folderName));
    return false;
}

bool ChannelAggregates::rebuild(
    const QStringList& folderNames, const std::vector<HistoryItem>& items, QStringList* rewritten) const
{
    // The items of each channel, grouped once: those whose folder name
    // sanitises to the same folder.
    FolderKeys folders;
    QHash<QString, std::vector<HistoryItem>> members;
    for (const HistoryItem& item : items) {
        if (item.folderName)
            members[folders.of(*item.folderName)].push_back(item);
    }
    for (const QString& name : folderNames) {
        const QString path = m_mirror->aggregatePath(name, m_root);
        // A path with no file yet skips the ownership test and goes on to the rebuild. A foreign
        // aggregate is passed over without making the result false.
        if (!path.isEmpty() && QFileInfo::exists(path) && !isOwn(path, name))
            continue;
        try {
            // A channel with no items left gets an empty list here, so the mirror is still called
            // for it.
            m_mirror->rebuildChannelAggregate(name, members.value(folders.of(name)), m_root);
        } catch (const std::exception&) {
            // The first failure ends the loop: aggregates already rebuilt stay rebuilt and listed
            // in `rewritten`, and the names after it are not tried.
            return false;
        }
        if (rewritten && !path.isEmpty() && QFileInfo::exists(path))
            rewritten->append(path);
    }
    return true;
}

} // namespace qm
