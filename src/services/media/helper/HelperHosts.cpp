// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperHosts.h"

#include <algorithm>

namespace qm::MediaDownloader {

// Decides by host name alone whether a link belongs to one of a fixed set of sites. The list is
// built on the first call and then shared by reference for the rest of the run. A host matches
// when it equals an entry or ends with a dot and that entry.
const QStringList& helperHosts()
{
    static const QStringList hosts{
        QStringLiteral("youtube.com"),      QStringLiteral("youtu.be"),          QStringLiteral("vimeo.com"),
        QStringLiteral("soundcloud.com"),   QStringLiteral("twitter.com"),       QStringLiteral("x.com"),
        QStringLiteral("tiktok.com"),       QStringLiteral("facebook.com"),      QStringLiteral("instagram.com"),
        QStringLiteral("dailymotion.com"),  QStringLiteral("twitch.tv"),         QStringLiteral("reddit.com"),
        QStringLiteral("podcasts.apple.com"), QStringLiteral("music.apple.com"), QStringLiteral("open.spotify.com"),
        QStringLiteral("spotify.com"),      QStringLiteral("overcast.fm"),       QStringLiteral("castro.fm"),
        QStringLiteral("pocketcasts.com"),  QStringLiteral("anchor.fm"),         QStringLiteral("podcasters.spotify.com"),
        QStringLiteral("libsyn.com"),       QStringLiteral("buzzsprout.com"),    QStringLiteral("simplecast.com"),
        QStringLiteral("redcircle.com"),    QStringLiteral("castbox.fm"),        QStringLiteral("stitcher.com"),
        QStringLiteral("rss.com"),          QStringLiteral("blubrry.com"),       QStringLiteral("transistor.fm"),
        QStringLiteral("fireside.fm"),      QStringLiteral("captivate.fm"),      QStringLiteral("podbean.com"),
        QStringLiteral("audible.com"),
    };
    return hosts;
}

bool isHelperHost(const QString& host)
{
    if (host.isEmpty())
        return false;
    // Both iterators must come from the same list, which holds because helperHosts returns a
    // reference and not a copy.
    return std::any_of(helperHosts().cbegin(), helperHosts().cend(), [&](const QString& entry) {
        // The dot ties the match to a whole label: "m.youtube.com" matches "youtube.com", but
        // "notyoutube.com" does not.
        return host == entry || host.endsWith(u'.' + entry);
    });
}

} // namespace qm::MediaDownloader
