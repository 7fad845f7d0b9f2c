// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace qm {

// The main window as the subtitles pane reaches it: the pane keeps no state
// of its own, so the chosen recording and the recording waiting for the delete
// confirmation are the window's, and leaving the pane switches the window's
// section. `changed` follows both fields. Main thread.
class SubtitlesPaneWindow : public QObject {
    Q_OBJECT

public:
    // The sections the pane leads to.
    enum class Destination { transcribe, translate, activity };

    using QObject::QObject;

    // The recording open in the editor; absent while the picker shows.
    virtual std::optional<QUuid> subtitleItemID() const = 0;
    virtual void setSubtitleItemID(const std::optional<QUuid>& id) = 0;
    // The recording the delete confirmation asks about; absent: no dialog.
    virtual std::optional<HistoryItem> subtitleDeleteTarget() const = 0;
    virtual void setSubtitleDeleteTarget(const std::optional<HistoryItem>& item) = 0;
    // Shows another section of the window.
    virtual void open(Destination destination) = 0;
    // Shows a failure where the transcription status is shown (its note and
    // failure flag).
    virtual void reportFailure(const QString& text) = 0;

    // The subtitle editor of a recording. It belongs to the library's views,
    // which this pane does not reach, so the window makes it: a view model
    // that the pane hands to `subtitleEditorComponent` unread, embedded, with
    // translate-all, closing back to the picker and opening Activity when a
    // translation starts. Null when the build has no editor.
    virtual QObject* makeSubtitleEditor(const HistoryItem& item, QObject* parent)
    {
        Q_UNUSED(item);
        Q_UNUSED(parent);
        return nullptr;
    }
    virtual QUrl subtitleEditorComponent() const { return {}; }

signals:
    void changed();
    // The pane's back button: an open editor closes, or asks first when it
    // holds unsaved edits.
    void closeRequest();
};

} // namespace qm
