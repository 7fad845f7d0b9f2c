// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

// What every models pane card over one downloadable pack shows and does: its
// status line, whether it is ready or preparing, the one action that
// prepares it (Install, or what follows once the pack is on disk) and the
// preparation's failure. Each card reads its own pack. Main thread.
class ModelPackCardModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canPrepare READ canPrepare NOTIFY changed)
    Q_PROPERTY(QString prepareText READ prepareText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    using QObject::QObject;

    // Without what it prepares, the card is not shown.
    virtual bool available() const = 0;
    virtual QString statusText() const = 0;
    virtual bool ready() const = 0;
    virtual bool busy() const = 0;
    virtual bool canPrepare() const = 0;
    virtual QString prepareText() const = 0;
    virtual QString errorText() const = 0;

    // Reads the pack's state (off the main thread).
    Q_INVOKABLE virtual void refreshReadiness() = 0;
    Q_INVOKABLE virtual void prepare() = 0;

signals:
    void changed();
};

} // namespace qm
