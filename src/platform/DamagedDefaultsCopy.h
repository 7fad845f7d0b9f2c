// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// The copy of a defaults file that could not be parsed, kept beside it as
// "<path>.corrupt" so the user's earlier values can be recovered by hand.
// Earlier versions kept two secrets in the clear in the defaults file; the
// settings store moves them into the keychain, but a damaged file's secret
// never reaches the keychain, and a copy must not keep it on disk for good.
// The copy cannot be parsed either, so the secret values are found by text:
// after each secret key's name, the quoted value that follows (to its closing
// quote, else to the end of the line) is emptied, or, when no quoted value
// follows, the rest of the line. Everything else stays as it was.
struct DamagedDefaultsCopy {
    // Where earlier versions kept the secrets in the clear.
    static constexpr const char* legacyBraveAPIKey = "web.braveAPIKey";
    static constexpr const char* legacyDeepSearchAPIKey = "deepsearch.apiKey";

    // "<path>.corrupt".
    static QString copyPath(const QString& path);

    // `text` with the secret values emptied as described above.
    static QByteArray withoutSecrets(QByteArray text);

    // Writes `damaged` (the unparsable contents of `path`) as the copy, owner
    // only, without the secrets. A link at the copy's path is left alone.
    static void keep(const QString& path, const QByteArray& damaged);

    // Empties the secrets of a copy an earlier version kept whole; a copy that
    // is not a regular file, or is too large to be one of ours, is left alone.
    static void scrub(const QString& path, qint64 maximumBytes);
};

} // namespace qm
