// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "example/ExampleJobStep.h"

#include <QList>
#include <QObject>
#include <QString>

namespace qm::test {

// The kind of controller a view observes: published state plus an action. A
// real controller is a process-wide shared instance; tests use a fake.
class ExampleJobController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isRunning() const = 0;
    virtual QString statusNote() const = 0;
    virtual bool lastJobFailed() const = 0;
    virtual QList<ExampleJobStep> steps() const = 0;
    virtual void cancel() = 0;

signals:
    void changed();
};

// A controller whose state the test sets and whose calls it counts.
class FakeExampleJobController : public ExampleJobController {
    Q_OBJECT
public:
    using ExampleJobController::ExampleJobController;

    bool isRunning() const override { return running; }
    QString statusNote() const override { return note; }
    bool lastJobFailed() const override { return failed; }
    QList<ExampleJobStep> steps() const override { return jobSteps; }
    void cancel() override { ++cancelCalls; }

    void publish(bool isRunning, const QString& statusNote, bool jobFailed = false)
    {
        running = isRunning;
        note = statusNote;
        failed = jobFailed;
        emit changed();
    }

    void publishSteps(const QList<ExampleJobStep>& newSteps)
    {
        jobSteps = newSteps;
        emit changed();
    }

    bool running = false;
    QString note;
    bool failed = false;
    QList<ExampleJobStep> jobSteps;
    int cancelCalls = 0;
};

} // namespace qm::test
