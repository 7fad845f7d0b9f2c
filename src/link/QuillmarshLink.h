// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/LinkQueueStatus.h"
#include "link/LinkTransport.h"
#include "link/PeerBackoff.h"
#include "link/PhoneTaskQueue.h"
#include "link/QMLinkCredential.h"
#include "link/QMLinkMessage.h"
#include "link/SeenMessageIds.h"
#include "link/WaitingPeers.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

class LinkClock;
class LinkCredentialStore;
class LinkTimer;
class SeenMessageStore;
class UserDefaults;

// The phone link of one process, for either end of a pairing. This computer
// advertises itself, accepts the paired phone's invitation and answers its
// messages: live questions for the local model and durable tasks. The phone
// role browses, invites, opens every connection with a hello and reconnects
// after a drop; the tests play the phone with it. Main thread only.
//
// Texts it publishes (`status`, the queue status's problem) are English keys of the
// interface-string lookup; what it sends the phone is their Russian rendering.
class QuillmarshLink : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY stateChanged)
    Q_PROPERTY(bool running READ running NOTIFY stateChanged)
    Q_PROPERTY(QString pairingCode READ pairingCode NOTIFY stateChanged)
    Q_PROPERTY(bool pairingCompleted READ pairingCompleted NOTIFY stateChanged)
    Q_PROPERTY(bool supportsTaskQueue READ supportsTaskQueue NOTIFY stateChanged)
public:
    // The answer engine: the system text, the prompt and an optional image in;
    // `done` is called once on the main thread with the answer or the error
    // (a QMLinkError reaches the phone word for word). `stop` asks it to end.
    using Completion = std::function<void(std::optional<QString> answer, std::exception_ptr error)>;
    using GenerateHandler = std::function<void(const QString& system, const QString& prompt,
                                               const std::optional<QByteArray>& image, std::stop_token stop,
                                               Completion done)>;
    using StartDone = std::function<void(std::optional<QString> errorKey)>;

    struct Dependencies {
        LinkTransport& transport;
        LinkClock& clock;
        UserDefaults& defaults;
        LinkCredentialStore* credentials = nullptr; // this computer's role
        // Where the task queue's file work runs; empty for a worker thread of its own.
        PhoneTaskQueue::Executor taskExecutor = {};
        // Where this computer keeps the ids it accepted across restarts;
        // without one the replay guard lasts as long as the process.
        SeenMessageStore* seenMessages = nullptr;
    };

    QuillmarshLink(bool isMac, Dependencies dependencies, QObject* parent = nullptr);
    ~QuillmarshLink() override;

    const QString& status() const { return m_status; }
    bool connected() const { return m_connected; }
    bool running() const { return m_running; }
    QString pairingCode() const { return m_pairingCode.value_or(QString()); }
    bool hasPairingCode() const { return m_pairingCode.has_value(); }
    bool pairingCompleted() const;
    bool supportsTaskQueue() const { return m_supportsTaskQueue; }
    // The task queue as the views show it: its tasks, its problem, the pause switch.
    const LinkQueueStatus& queueStatus() const { return m_queueStatus; }
    const std::optional<QMLinkCredential>& credential() const { return m_credential; }
    // The task queue once one was configured; its files are only ever touched
    // on its worker.
    PhoneTaskQueue* taskQueue() const { return m_tasks.get(); }
    // A task queue is open and the link offers durable tasks.
    bool hasTaskQueue() const { return m_tasks && m_tasks->isOpen(); }
    bool liveRequestRunning() const { return m_work != nullptr; }
    bool taskWorkerRunning() const { return m_taskWorker != nullptr; }

    void setGenerateHandler(GenerateHandler handler) { m_generate = std::move(handler); }

    // Opens the task queue on `folder`, off the main thread; `done` hears the
    // error's key, or nothing once it is open. A queue that failed leaves the
    // link without one (live requests still work) and is tried again on the
    // next call; an open one is kept.
    void configureTaskStore(const QString& folder, StartDone done = {});
    // Blocks until every task write asked for has reached the disk: for the
    // end of the process.
    void flushTaskQueue();

    // This computer: a clean restart that loads or makes the pairing key,
    // puts interrupted tasks back and advertises. `done` hears the error's
    // key, or nothing on success. Does nothing in the phone role.
    void start(StartDone done = {});
    // Ends the current run and connection; never fails.
    void disconnect();
    // Cancels the pairing's open tasks, disconnects and deletes the pairing key.
    void unpair(StartDone done = {});

    // The pause switch of phone-task processing ("phoneLink.processingPaused").
    void setProcessingPaused(bool paused);
    // The user stops or deletes one task; the store's error becomes `queueProblem`.
    void cancelTask(const QUuid& id);
    void deleteTask(const QUuid& id);

    // The phone role, as the tests play it: browse for the computer of this
    // credential, ask a live question, hand over a task.
    void startBrowsing(const QMLinkCredential& credential);
    void requestAnswer(const QString& prompt, const QString& system, const std::optional<QByteArray>& image,
                       Completion done);
    void cancelAnswer();
    // Stores a new phone task (waiting, revision 0) and sends what is due;
    // throws for an invalid record or without a queue.
    void submitTask(const QMQueuedTask& task);
    // Sends one message on the current connection (its session is set here);
    // throws as sending does.
    void sendToPeer(QMLinkMessage message);

signals:
    void statusChanged();
    void stateChanged();
    // Every message that passed the checks, before it is acted on.
    void messageReceived(const qm::QMLinkMessage& message);

private:
    struct LiveRequest;
    struct TaskRun;

    // Session layer.
    void loadSeenMessagesThen(std::function<void()> next);
    void startWithCredential(StartDone done);
    void finishStart(const QMLinkCredential& credential, StartDone done);
    void setStatus(const char* key);
    void onInvitation(LinkTransport::PeerId peer, const QByteArray& context);
    void onPeerFound(LinkTransport::PeerId peer, const LinkTransport::DiscoveryInfo& info);
    void onPeerState(LinkTransport::PeerId peer, LinkTransport::PeerState state);
    void onPacket(LinkTransport::PeerId peer, const QByteArray& packet);
    void onAdvertisingFailed();
    void onBrowsingFailed();
    void onDiscoveryUnavailable();
    void openConnection();
    void scheduleReconnect();
    void dropPeerAlone();
    void dropSilentPeer(LinkTransport::PeerId peer);
    void receiveFromWaitingPeer(LinkTransport::PeerId peer, const QByteArray& packet);
    void clearConnection();
    void markPairingCompleted();

    // Receive path.
    void receive(const QByteArray& packet);
    void failPacket();
    bool admitMessage(const QMLinkMessage& message, double now);
    QByteArray sendingKey() const;
    QByteArray receivingKey() const;
    void send(const QMLinkMessage& message);
    QMLinkMessage reply(QMLinkMessage::Kind kind, const QMLinkMessage& to) const;
    void handleHello(const QMLinkMessage& hello);
    void handleWelcome(const QMLinkMessage& welcome);
    void startLiveRequest(const QMLinkMessage& message);
    void endLiveRequest(const QUuid& requestID, const QUuid& session, std::optional<QString> answer,
                        std::exception_ptr error, bool cancelled);
    void finishWork(const QUuid& requestID);
    void handleAnswer(const QMLinkMessage& message);

    // Task exchange and processing.
    bool handleTaskMessage(const QMLinkMessage& message);
    void handleTaskOnComputer(const QMLinkMessage& message, const QUuid& pairing);
    void handleTaskOnPhone(const QMLinkMessage& message, const QUuid& pairing);
    void rejectTask(const QMLinkMessage& message, std::exception_ptr error);
    void taskTail(const QMQueuedTask& record);
    void afterStoreOfComputerTask(const QMLinkMessage& message, std::exception_ptr error,
                                  const std::function<void()>& then);
    void advertise(const QMLinkCredential& credential, StartDone done);
    void forgetPairing(StartDone done);
    void startTaskRun(const std::shared_ptr<TaskRun>& run, const QMQueuedTask& running, const QString& prompt);
    void finishTaskRun(const std::shared_ptr<TaskRun>& run, const QMQueuedTask& running,
                       std::optional<QString> answer, std::exception_ptr error);
    void sendTaskSnapshot(const QMQueuedTask& task);
    void syncTask();
    void processNextTask();
    void endTaskRun(const QMQueuedTask& picked, std::optional<QString> answer, std::exception_ptr error,
                    bool cancelled, std::function<void()> then);
    void stopWorkerOf(const QUuid& id);
    void taskReplyArrived(const QUuid& id);
    using UserChange = std::function<std::optional<QMQueuedTask>(QMTaskQueueStore& store)>;
    void changeTaskForUser(const QUuid& id, UserChange change);

    const bool m_isMac;
    Dependencies m_deps;
    GenerateHandler m_generate;

    QString m_status;
    bool m_connected = false;
    bool m_running = false;
    std::optional<QString> m_pairingCode;
    LinkQueueStatus m_queueStatus;
    bool m_supportsTaskQueue = false;

    std::optional<QMLinkCredential> m_credential;
    LinkTransport::PeerId m_peer = 0;
    QString m_peerAddress;
    WaitingPeers m_waiting; // this computer: accepted, no hello yet
    std::optional<QUuid> m_channel;
    std::optional<QUuid> m_helloID;
    QByteArray m_helloNonce;
    QByteArray m_connectionSalt; // empty until the handshake completes
    // A packet opened under this connection's own keys: the peer holds the
    // pairing secret, not just a recording of a handshake.
    bool m_connectionProven = false;
    SeenMessageIds m_seen;
    bool m_seenLoaded = false;
    PeerBackoff m_backoff;
    std::unique_ptr<LinkTimer> m_timeout;
    std::unique_ptr<LinkTimer> m_reconnectTask;
    int m_reconnectAttempt = 0;
    int m_startGeneration = 0;

    std::shared_ptr<LiveRequest> m_work;
    std::optional<std::pair<QUuid, Completion>> m_pending; // phone: the live request it waits for

    std::unique_ptr<PhoneTaskQueue> m_tasks;
    std::shared_ptr<TaskRun> m_taskWorker;
    std::optional<QUuid> m_pauseInterruptedTaskID;
    QSet<QUuid> m_taskSyncSent;
    std::optional<QUuid> m_taskSyncWaiting;
};

} // namespace qm
