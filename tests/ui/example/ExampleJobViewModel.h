#pragma once

#include "example/ExampleJobController.h"
#include "ui/QuillmarshStatusTone.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace qm::test {

// The view model of ExampleJobCard.qml: it holds the view's texts, state and
// actions, reads its controller and republishes whenever the controller changes.
class ExampleJobViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ with the controller it observes")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(int tone READ tone NOTIFY changed)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY changed)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)

public:
    explicit ExampleJobViewModel(ExampleJobController& controller, QObject* parent = nullptr);

    QString title() const;
    QString note() const;
    int tone() const;
    bool canCancel() const;
    QString cancelTitle() const;

    Q_INVOKABLE void cancel();

signals:
    void changed();

private:
    QPointer<ExampleJobController> m_controller;
};

} // namespace qm::test
