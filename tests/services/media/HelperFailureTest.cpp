// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperFailure.h"

#include "core/FailureCause.h"

#include <gtest/gtest.h>

using namespace qm::MediaDownloader;

// Pins how text left by a failed yt-dlp run is turned into a short code by classifyFailure and
// into a sentence for the user by friendlyFailure. The first test feeds typical error lines
// through the code table, and the second checks the sentences and which codes ask for an
// application update. needsApplicationUpdate takes a code rather than the raw text, so the code
// strings are shared between the two tests and must stay the same in both.
TEST(HelperFailure, CodesFollowTheRowOrderAndStatusNumbersCountOnlyWhole)
{
    struct Case {
        const char* text;
        const char* code;
    };
    // A status number counts only when it stands alone: 14032 and 1403 contain 403, 4290 contains
    // 429 and 4041 contains 404, yet those texts end as ytdlp.failed. Empty text gets that same
    // fallback code.
    for (const Case& c : {
             Case{"ERROR: Private video. Sign in if you've been granted access", "ytdlp.authRequired"},
             Case{"ERROR: HTTP Error 403: Forbidden", "ytdlp.forbidden"},
             Case{"ERROR: HTTP Error 429", "ytdlp.rateLimited"},
             Case{"got 404 from server", "ytdlp.notFound"},
             Case{"ERROR: fragment 14032 of https://cdn.example.org/4290/x failed", "ytdlp.failed"},
             Case{"size 4041 bytes, id 1403", "ytdlp.failed"},
             Case{"ERROR: [generic] Requested format is not available", "ytdlp.formatGone"},
             Case{"Unable to download webpage: timed out", "ytdlp.network"},
             Case{"The uploader has not made this video available in your country; Not Available In Your Country",
                  "ytdlp.geoBlocked"},
             Case{"ERROR: [youtube:truncated_id] N_708QY7Ob: Incomplete YouTube ID N_708QY7Ob. URL "
                  "https://www.youtube.com/watch?v=N_708QY7Ob looks truncated.",
                  "ytdlp.truncatedLink"},
             Case{"ERROR: [youtube:truncated_url] Did you forget to quote the URL? Remember that & is a meta character",
                  "ytdlp.truncatedLink"},
             Case{"", "ytdlp.failed"},
         })
        EXPECT_EQ(classifyFailure(QString::fromUtf8(c.text)), QString::fromUtf8(c.code)) << c.text;
}

TEST(HelperFailure, SentencesComeFromTheirOwnTableAndOnlySiteChangesAskForAnUpdate)
{
    EXPECT_EQ(friendlyFailure(QStringLiteral("Private video. Sign in")),
              QStringLiteral("This video is not public, so Quillmarsh cannot download it. Try a public link."));
    EXPECT_EQ(friendlyFailure(QStringLiteral("unable to download: timed out")),
              QStringLiteral("The connection to the site was lost during the download. Check the connection and "
                             "try again."));
    // Empty output still gives a full sentence, so a helper that dies without a word never leaves
    // the user with a blank message.
    EXPECT_EQ(friendlyFailure({}), QStringLiteral("This site did not let Quillmarsh download the video. Try "
                                                  "another quality, or a different link."));
    // Nothing at the media's address is the site's answer, not a lost connection.
    EXPECT_EQ(friendlyFailure(QStringLiteral("ERROR: unable to download video data: HTTP Error 404: File not found")),
              qm::failureCauseKey(qm::FailureCause::linkNotFound));
    // A link cut short is told so, in the sentence every surface gives it.
    const QString truncated = QStringLiteral("Incomplete YouTube ID N_708QY7Ob. URL x looks truncated.");
    EXPECT_EQ(friendlyFailure(truncated), qm::failureCauseKey(qm::FailureCause::linkTruncated));
    // A sentence made by friendlyFailure must be recognised as one when it comes back in, which
    // ties the two functions to the same wording.
    EXPECT_TRUE(isFriendlyFailure(friendlyFailure(truncated)));
    // Of the codes tried here, these two alone ask for an update; a rate limit, a lost connection
    // or a cut link would not be cured by one.
    for (const char* code : {"ytdlp.forbidden", "ytdlp.unsupported"})
        EXPECT_TRUE(needsApplicationUpdate(QString::fromUtf8(code))) << code;
    for (const char* code : {"ytdlp.rateLimited", "ytdlp.network", "ytdlp.failed", "ytdlp.crashed", "ytdlp.formatGone",
                             "ytdlp.truncatedLink"})
        EXPECT_FALSE(needsApplicationUpdate(QString::fromUtf8(code))) << code;
}
