// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// One piece of running work as the chat screen shows it: a model download,
// the transcription, the translation job or the channel batch. A plain value,
// derived afresh from the providers on every change and never stored.
struct ActiveTask {
    // "dl-" followed by the download's id, "tr", "tl" or "batch".
    QString id;
    // Short upper-case kind label, already in the interface language.
    QString badge;
    QString title;
    QString subtitle;
    // The completed share, not clamped; absent when the work gives no count.
    std::optional<double> fraction;
    // Whether the work can be stopped from here; the list model runs the stop.
    bool cancellable = false;

    friend bool operator==(const ActiveTask&, const ActiveTask&) = default;
};

} // namespace qm
