// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::MediaDownloader {

// Reading the link-download helper's error output. Keywords are searched in
// the lower-cased text as plain substrings, except HTTP status numbers, which
// count only as whole numbers (a "403" inside "14032" or an address is not one).

// The short failure code for the usage record ("ytdlp.authRequired", ...,
// "ytdlp.failed" when nothing matches).
QString classifyFailure(const QString& errorText);

// The sentence for the user, in the interface language.
QString friendlyFailure(const QString& errorText);
// Whether `text` is one of the sentences `friendlyFailure` and `updateAdvice`
// give, in English or in the interface language: it names its cause already.
bool isFriendlyFailure(const QString& text);

// Whether the helper failed because the disk it wrote to is full (the
// system's "No space left on device", or Python's "[Errno 28]").
bool reportsFullDisk(const QString& errorText);

// Whether a failure code means the site changed in a way only an update of the
// application can follow (the user is told to update, not to retry).
bool needsApplicationUpdate(const QString& code);

// The update advice, in the interface language.
QString updateAdvice();

} // namespace qm::MediaDownloader
