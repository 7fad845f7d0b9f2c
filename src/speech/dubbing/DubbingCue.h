// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qm {

// One dubbing line, and one record of the project's cue sheet "cues.json":
// who says it, when, how long the dubbed line may last, and its source and
// translated text. `slot` starts as end − start; the helper may widen it to
// the time before the next line.
struct DubbingCue {
    int idx = 0;
    QString spk;
    double start = 0;
    double end = 0;
    double slot = 0;
    QString text_src;
    QString text;
    std::optional<bool> untranslated; // absent before translation

    friend bool operator==(const DubbingCue&, const DubbingCue&) = default;

    // The object of the cue sheet; "untranslated" only when present. Throws
    // DubbingError (−1) for a time that is not a finite number, which JSON
    // cannot hold.
    QJsonObject toJson() const;
    // Every key but "untranslated" is required; whole numbers are accepted for
    // the times; unknown keys are ignored. Throws json::JsonError.
    static DubbingCue fromJson(const QJsonObject& object);
};

} // namespace qm
