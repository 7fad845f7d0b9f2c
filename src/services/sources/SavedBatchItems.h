// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/ChannelVideo.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace qm {

struct HistoryItem;

// Which items of a channel are already transcribed. An item is known by its
// link wherever the Library kept the link of a saved item; only where no link
// is known does its (sanitised) title stand in. So a new episode titled like a
// saved one but at another link is transcribed, and an item saved under
// another title than its listing's is still recognised by its link.
class SavedBatchItems {
public:
    // The titles of the readable transcripts among a channel folder's file
    // names ("07 - Title.txt"); names starting with "_" and other files give none.
    static QStringList titlesOfFileNames(const QStringList& fileNames);
    // The names of the files in `folder`; none when it cannot be listed. Blocking.
    static QStringList fileNamesIn(const QString& folder);

    // Adds the Library items kept in the folder named exactly `channelName`.
    void addLibraryItems(const std::vector<HistoryItem>& items, const QString& channelName);
    // Adds the titles read from the channel folder's file names.
    void addFileTitles(const QStringList& titles);

    bool contains(const MediaDownloader::ChannelVideo& video) const;
    // How many saved transcripts are known.
    int size() const { return static_cast<int>(m_links.size() + m_titlesWithoutLink.size() + m_fileTitles.size()); }
    bool isEmpty() const { return size() == 0; }

    // The form in which a title is compared: sanitised and cut to 80 characters.
    static QString titleKey(const QString& title);
    static QString linkKey(const QString& link);

private:
    QSet<QString> m_links;
    QSet<QString> m_titlesWithLink;
    QSet<QString> m_titlesWithoutLink;
    QSet<QString> m_fileTitles;
};

} // namespace qm
