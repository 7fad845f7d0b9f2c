// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperFailure.h"

#include "core/FailureCause.h"
#include "core/Localization.h"

#include <QStringList>

#include <algorithm>

namespace qm::MediaDownloader {

namespace {

// Searches the helper's error text in two ordered keyword tables, one giving failure codes and one
// giving sentences for the user. Both go through the same search, where the first matching row
// wins, so the order of rows is part of the rules. The tables are independent: a text can have a
// code of its own and still get the fallback sentence. Sentences are stored untranslated and
// localized when they are returned or compared.
struct KeywordRow {
    QStringList keywords;
    QString answer;
};

// A three-digit status counts only when no digit stands right before or after it.
bool containsWholeNumber(const QString& text, const QString& number)
{
    // Going on from at + 1 lets a later occurrence count after a rejected one. In "1403 403", the
    // match at 1 has a digit before it and is passed over, and the one at 5 is accepted.
    for (qsizetype at = text.indexOf(number); at >= 0; at = text.indexOf(number, at + 1)) {
        const qsizetype end = at + number.size();
        const bool digitBefore = at > 0 && text.at(at - 1).isDigit();
        const bool digitAfter = end < text.size() && text.at(end).isDigit();
        if (!digitBefore && !digitAfter)
            return true;
    }
    return false;
}

bool containsKeyword(const QString& text, const QString& keyword)
{
    // std::all_of is true for an empty range, so without the first test an empty keyword would
    // pass as a number. A keyword such as "http error 404" contains letters and is searched as a
    // plain substring.
    const bool isNumber = !keyword.isEmpty() && std::all_of(keyword.cbegin(), keyword.cend(),
                                                            [](QChar c) { return c.isDigit(); });
    return isNumber ? containsWholeNumber(text, keyword) : text.contains(keyword);
}

// The order of the rows decides, not the position in the text: a keyword from an upper row wins
// even when one from a lower row stands earlier in the message. Only the text is lower-cased, so a
// keyword with a capital letter would never match.
QString firstMatch(const QString& errorText, const QList<KeywordRow>& rows, const QString& fallback)
{
    const QString text = errorText.toLower();
    for (const KeywordRow& row : rows) {
        for (const QString& keyword : row.keywords) {
            if (containsKeyword(text, keyword))
                return row.answer;
        }
    }
    return fallback;
}

// The helper's words for a link cut short: a video id with characters
// missing, or a watch address that lost its id.
const QStringList& truncatedLinkKeywords()
{
    static const QStringList keywords{QStringLiteral("looks truncated"), QStringLiteral("incomplete youtube id"),
                                      QStringLiteral("forget to quote the url")};
    return keywords;
}

// Specific causes stand above general ones. "Unable to download webpage: HTTP Error 404: Not
// Found" gives ytdlp.notFound because the "404" row comes before the network row with "unable to
// download". Likewise "Private video. Sign in" gives ytdlp.authRequired, since "sign in" is in the
// higher row. The codes for forbidden and unsupported are spelled again in needsApplicationUpdate,
// so change them in both places.
const QList<KeywordRow>& codeRows()
{
    static const QList<KeywordRow> rows{
        {truncatedLinkKeywords(), QStringLiteral("ytdlp.truncatedLink")},
        {{QStringLiteral("sign in"), QStringLiteral("confirm you"), QStringLiteral("not a bot"),
          QStringLiteral("cookies"), QStringLiteral("login required"), QStringLiteral("authentication"),
          QStringLiteral("members-only"), QStringLiteral("member-only")},
         QStringLiteral("ytdlp.authRequired")},
        {{QStringLiteral("not available in your country"), QStringLiteral("geo restrict"),
          QStringLiteral("geo-restrict"), QStringLiteral("blocked in your country")},
         QStringLiteral("ytdlp.geoBlocked")},
        {{QStringLiteral("private video"), QStringLiteral("video unavailable"), QStringLiteral("has been removed"),
          QStringLiteral("no longer available")},
         QStringLiteral("ytdlp.unavailable")},
        {{QStringLiteral("429"), QStringLiteral("too many requests"), QStringLiteral("rate limit")},
         QStringLiteral("ytdlp.rateLimited")},
        {{QStringLiteral("403"), QStringLiteral("forbidden")}, QStringLiteral("ytdlp.forbidden")},
        {{QStringLiteral("404"), QStringLiteral("not found")}, QStringLiteral("ytdlp.notFound")},
        {{QStringLiteral("requested format is not available"), QStringLiteral("requested format not available"),
          QStringLiteral("no such format")},
         QStringLiteral("ytdlp.formatGone")},
        {{QStringLiteral("unsupported url"), QStringLiteral("no video formats"), QStringLiteral("unable to extract"),
          QStringLiteral("no suitable")},
         QStringLiteral("ytdlp.unsupported")},
        {{QStringLiteral("timed out"), QStringLiteral("timeout"), QStringLiteral("connection reset"),
          QStringLiteral("network is unreachable"), QStringLiteral("name resolution"),
          QStringLiteral("unable to download")},
         QStringLiteral("ytdlp.network")},
    };
    return rows;
}

// The answers double as lookup keys for localizedFromDefaults, and isFriendlyFailure goes through
// these same rows, so a sentence added here is recognised there without further change.
const QList<KeywordRow>& sentenceRows()
{
    static const QList<KeywordRow> rows{
        {truncatedLinkKeywords(), failureCauseKey(FailureCause::linkTruncated)},
        {{QStringLiteral("requested format"), QStringLiteral("format is not available")},
         QStringLiteral("This site does not offer that quality as a single ready-made file. Choose another "
                        "quality and try again.")},
        {{QStringLiteral("ffmpeg"), QStringLiteral("ffprobe"), QStringLiteral("postprocessing")},
         QStringLiteral("This build cannot convert this video. Choose another quality, or “Sound only”, and "
                        "try again.")},
        {{QStringLiteral("sign in"), QStringLiteral("private video"), QStringLiteral("members-only"),
          QStringLiteral("login")},
         QStringLiteral("This video is not public, so Quillmarsh cannot download it. Try a public link.")},
        // The site's own answer that nothing is at the address, which the
        // helper quotes inside its "unable to download" line (so before the
        // row of that words).
        {{QStringLiteral("http error 404"), QStringLiteral("http error 410")},
         failureCauseKey(FailureCause::linkNotFound)},
        // The resolver's answers for a host it has no address of (before the
        // row below, whose "unable to download" heads the same line).
        {{QStringLiteral("name or service not known"), QStringLiteral("nodename nor servname"),
          QStringLiteral("no address associated with hostname"),
          QStringLiteral("temporary failure in name resolution")},
         failureCauseKey(FailureCause::linkHostNotFound)},
        {{QStringLiteral("unable to download"), QStringLiteral("timed out"), QStringLiteral("connection"),
          QStringLiteral("network")},
         QStringLiteral("The connection to the site was lost during the download. Check the connection and "
                        "try again.")},
    };
    return rows;
}

// Shared by friendlyFailure, as its fallback, and isFriendlyFailure, which must compare with
// exactly the same wording. The update advice below is kept in one place for the same reason.
const QString& refusedDownloadSentence()
{
    static const QString sentence = QStringLiteral(
        "This site did not let Quillmarsh download the video. Try another quality, or a different link.");
    return sentence;
}

const QString& updateAdviceSentence()
{
    static const QString sentence =
        QStringLiteral("This site has changed its download format. Update Quillmarsh and try the link again.");
    return sentence;
}

} // namespace

// The code is returned as stored, never localized, because needsApplicationUpdate compares it
// literally.
QString classifyFailure(const QString& errorText)
{
    return firstMatch(errorText, codeRows(), QStringLiteral("ytdlp.failed"));
}

QString friendlyFailure(const QString& errorText)
{
    // The search runs on the English rows and only the chosen sentence is localized. "HTTP Error
    // 429: Too Many Requests" matches no row here and gets the refusal sentence, although
    // classifyFailure gives it ytdlp.rateLimited.
    return localizedFromDefaults(firstMatch(errorText, sentenceRows(), refusedDownloadSentence()));
}

bool isFriendlyFailure(const QString& text)
{
    QStringList sentences{refusedDownloadSentence(), updateAdviceSentence()};
    for (const KeywordRow& row : sentenceRows())
        sentences.append(row.answer);
    // The whole text must be equal, so a sentence with anything put before or after it is not
    // recognised.
    return std::any_of(sentences.cbegin(), sentences.cend(), [&text](const QString& sentence) {
        return text == sentence || text == localizedFromDefaults(sentence);
    });
}

// Neither table has a row for a full disk, so only this check tells it apart. The closing bracket
// in "[errno 28]" keeps a longer number such as 280 from matching.
bool reportsFullDisk(const QString& errorText)
{
    const QString text = errorText.toLower();
    return text.contains(u"no space left on device") || text.contains(u"[errno 28]");
}

bool needsApplicationUpdate(const QString& code)
{
    // A rate limit passes with time, so it gets the ordinary sentence instead;
    // a format that is not there is the page's, not a change of the site.
    return code == QStringLiteral("ytdlp.forbidden") || code == QStringLiteral("ytdlp.unsupported");
}

QString updateAdvice()
{
    return localizedFromDefaults(updateAdviceSentence());
}

} // namespace qm::MediaDownloader
