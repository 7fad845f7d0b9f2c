// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace qm {

// The meeting brief of a transcript, as the transcript detail reaches it: the
// detail starts a brief, presents the sheet the writing area draws it in and,
// however the sheet closes, stops a brief still being written. Main thread.
class MeetingBriefControl : public FeatureRole {
public:
    // The sheet that shows the brief: a QML component whose root takes the
    // view model as its `viewModel` and emits `closeRequested()` from its
    // close button. Empty when the build has no sheet: the detail then shows
    // its own placeholder. The view model outlives every detail.
    struct Sheet {
        QUrl component;
        QObject* viewModel = nullptr;
    };

    // Starts a brief of `text` titled `title`, cancelling one still being written.
    virtual void summarize(const QString& text, const QString& title) = 0;
    // Stops a brief being written; nothing when none is.
    virtual void cancel() = 0;
    virtual Sheet sheet() const = 0;
};

} // namespace qm
