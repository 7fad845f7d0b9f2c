// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "link/QuillmarshLink.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

class LinkClock;
class LinkCredentialStore;
class LinkTransport;
class PairedImage;
class SeenMessageStore;
class UserDefaults;

// This computer's owner of the phone link: it makes the one link in this
// computer's role, opens the phone task queue when the link is switched on, installs the handler that runs
// every phone request on the local language model, and starts the link at
// start-up when the user switched it on ("phoneLink.enabled"). Main thread
// only: the link and the model take their calls there.
class iPhoneCompanion final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString queueSetupError READ queueSetupError NOTIFY queueSetupErrorChanged)
public:
    // The local model: starts the reply to the system text, the prompt and
    // the image files, and gives its future. Called on the main thread, where
    // the engine takes its calls; it returns at once, the reply running on the
    // engine's own threads. A refusal is thrown, or carried by the future.
    using Answerer = std::function<QFuture<QString>(const QString& system, const QString& prompt,
                                                    const QStringList& images, std::stop_token stop)>;

    struct Dependencies {
        LinkTransport& transport;
        LinkClock& clock;
        UserDefaults& defaults;
        LinkCredentialStore& credentials;
        QString queueFolder; // "Quillmarsh/PhoneTasks-v1" under the data folder
        Answerer answer;
        PhoneTaskQueue::Executor taskExecutor = {}; // where the queue's file work runs
        SeenMessageStore* seenMessages = nullptr;   // the replay guard's ids across restarts
    };

    explicit iPhoneCompanion(Dependencies dependencies, QObject* parent = nullptr);
    ~iPhoneCompanion() override;

    QuillmarshLink& link() { return m_link; }
    QString queueSetupError() const { return m_queueSetupError.value_or(QString()); }

    // Start-up: switches the link on when the user left it on. The task
    // queue is opened only then: with the link off no file is touched.
    void start();

    // The settings switch: on when off, off when on. `done` hears the error's
    // key on failure.
    void toggleLink(std::function<void(std::optional<QString>)> done);
    void revokePairing(std::function<void(std::optional<QString>)> done);
    // The end of the process: every task write asked for reaches the disk.
    void flushTaskQueue();

    // The handler installed on the link; public for the tests. `done` comes
    // on the main thread, and only while the companion lives.
    void generateOnMac(const QString& system, const QString& prompt, const std::optional<QByteArray>& image,
                       std::stop_token stop, QuillmarshLink::Completion done);

signals:
    void queueSetupErrorChanged();

private:
    void setQueueSetupError(const char* key);
    void openQueueThen(std::function<void()> next);
    void ask(const QString& system, const QString& prompt, std::shared_ptr<PairedImage> staged, std::stop_token stop,
             QuillmarshLink::Completion done);
    void release(std::shared_ptr<PairedImage> staged);

    Dependencies m_deps;
    QuillmarshLink m_link;
    std::optional<QString> m_queueSetupError;
    // Stages the images and removes them; last, so it drains before the rest goes.
    WorkPool m_work;
};

} // namespace qm
