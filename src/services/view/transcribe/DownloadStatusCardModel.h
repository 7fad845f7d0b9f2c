// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/QuillmarshStatusTone.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class UserDefaults;

// What the activity center's two download cards (a link's audio, a video)
// have in common: a symbol, a tone, a header, the controller's status line
// with its technical-detail guard, an indeterminate bar and Cancel. Each
// card says where its state comes from; the status line, the tone and the
// texts follow the controller, the interface language and the
// "ui.showModelNames" setting. Main thread.
class DownloadStatusCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The common part of the download cards")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(qm::StatusTones::QuillmarshStatusTone tone READ tone NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool cancelShown READ cancelShown NOTIFY changed)

public:
    // The controller's state, as far as the card shows it.
    struct State {
        bool active = false;      // the download runs: the card is shown
        bool failed = false;      // the download failed while still marked running
        QString status;           // the controller's status line, untranslated
        bool canCancel = false;   // there is something for Cancel to stop
    };

    bool shown() const { return state().active; }
    virtual QString symbol() const = 0;
    QuillmarshStatusTone tone() const;
    bool failed() const { return state().failed; }
    QString header() const;
    QString statusText() const;
    bool cancelShown() const { return state().canCancel; }

    Q_INVOKABLE virtual void cancel() = 0;

signals:
    void changed();

protected:
    DownloadStatusCardModel(UserDefaults& defaults, QObject* parent);

    virtual State state() const = 0;
    // The English header and the English status shown when the controller's
    // own cannot be.
    virtual const char* headerKey() const = 0;
    virtual const char* fallbackKey() const = 0;

private:
    UserDefaults& m_defaults;
};

} // namespace qm
