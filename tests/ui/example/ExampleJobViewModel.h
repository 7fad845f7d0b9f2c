// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "example/ExampleJobController.h"
#include "example/ExampleJobStepsModel.h"
#include "ui/QuillmarshStatusTone.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace qm::test {

// The view model of ExampleJobCard.qml: it holds the view's texts, state and
// actions, reads its controller and republishes whenever the controller changes.
// Its texts come from the interface-string lookup and are read again when the
// interface language changes; its list of steps is a list model.
class ExampleJobViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ with the controller it observes")

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(int tone READ tone NOTIFY changed)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY changed)
    Q_PROPERTY(QString cancelTitle READ cancelTitle NOTIFY textsChanged)
    Q_PROPERTY(ExampleJobStepsModel* steps READ steps CONSTANT)

public:
    explicit ExampleJobViewModel(ExampleJobController& controller, QObject* parent = nullptr);

    QString title() const;
    QString note() const;
    int tone() const;
    bool canCancel() const;
    QString cancelTitle() const;
    ExampleJobStepsModel* steps() { return &m_steps; }

    Q_INVOKABLE void cancel();

signals:
    void changed();
    void textsChanged();

private:
    void readController();

    QPointer<ExampleJobController> m_controller;
    ExampleJobStepsModel m_steps{this};
};

} // namespace qm::test
