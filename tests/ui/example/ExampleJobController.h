#pragma once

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
    void cancel() override { ++cancelCalls; }

    void publish(bool isRunning, const QString& statusNote, bool jobFailed = false)
    {
        running = isRunning;
        note = statusNote;
        failed = jobFailed;
        emit changed();
    }

    bool running = false;
    QString note;
    bool failed = false;
    int cancelCalls = 0;
};

} // namespace qm::test
