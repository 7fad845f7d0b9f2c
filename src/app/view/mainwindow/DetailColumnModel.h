// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class MainWindowModel;

// The detail column's own items around the section content: the read-aloud
// bar's place while text is read aloud, and the notice of a transcript the
// library could not save, shown in every section but the library until it is
// dismissed. Main thread only.
class DetailColumnModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the section registry")
    Q_PROPERTY(bool isHome READ isHome NOTIFY changed)
    Q_PROPERTY(bool showsReadAloudBar READ showsReadAloudBar NOTIFY changed)
    Q_PROPERTY(bool showsSaveError READ showsSaveError NOTIFY changed)
    Q_PROPERTY(QString saveErrorMessage READ saveErrorMessage NOTIFY changed)
    Q_PROPERTY(QString dismissTitle READ dismissTitle NOTIFY changed)

public:
    explicit DetailColumnModel(MainWindowModel& window, QObject* parent = nullptr);

    bool isHome() const;
    bool showsReadAloudBar() const;
    bool showsSaveError() const;
    // The library's own message, shown as it is.
    QString saveErrorMessage() const;
    QString dismissTitle() const;

    // Clears the library's save error; nothing is retried.
    Q_INVOKABLE void dismissSaveError();

signals:
    void changed();

private:
    MainWindowModel& m_window;
};

} // namespace qm
