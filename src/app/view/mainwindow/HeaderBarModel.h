// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QuillmarshNav.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class MainWindowModel;

// The bar at the top of the detail column: the selected section's symbol, its
// title and the bar's own subtitle, and whether the recording pill shows. The
// home section has no bar. Follows the section, the dictation state and the
// interface language. Main thread only.
class HeaderBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the section registry")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool showsRecordingPill READ showsRecordingPill NOTIFY changed)

public:
    explicit HeaderBarModel(MainWindowModel& window, QObject* parent = nullptr);

    // The bar's subtitle key for a section (not the sidebar's subtitle); empty for home.
    static QString subtitleKey(QuillmarshNav nav);

    bool shown() const;
    QString symbol() const;
    QString title() const;
    QString subtitle() const;
    // The pill shows while dictation is anything but idle.
    bool showsRecordingPill() const;

signals:
    void changed();

private:
    MainWindowModel& m_window;
};

} // namespace qm
