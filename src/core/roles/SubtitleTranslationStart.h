// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// What a request to translate a transcript's subtitles came to: a job started,
// nothing to start (a job already runs, results are being deleted, the item
// has no segments or the target is empty), or a failure with its user-facing
// text.
struct SubtitleTranslationStart {
    enum class Outcome { started, nothingToStart, failed };

    Outcome outcome = Outcome::nothingToStart;
    QString error;

    static SubtitleTranslationStart started() { return {Outcome::started, {}}; }
    static SubtitleTranslationStart nothingToStart() { return {Outcome::nothingToStart, {}}; }
    static SubtitleTranslationStart failed(QString text) { return {Outcome::failed, std::move(text)}; }
};

} // namespace qm
