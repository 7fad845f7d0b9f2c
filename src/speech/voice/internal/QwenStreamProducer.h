// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/server/MLXAudioModelHandle.h"
#include "speech/server/QwenTTSSynthesisRequest.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace qm {

class MLXAudioClient;
class QwenStreamSink;
class UserDefaults;

// Synthesizes the chunks of one stream on a worker thread, in order, never
// more than `prefetch` chunks ahead of the chunk playing: it asks whether the
// server's voice model is ready, then sends one chunk at a time and hands each
// WAV (or the first failure) to the sink on the main thread. Stops at the
// first failure, at the end, or when cancelled; a cancellation produces
// nothing. Made and cancelled on the main thread; destroying it waits for the
// worker, which a cancelled request ends promptly.
class QwenStreamProducer {
public:
    struct Job {
        std::shared_ptr<const MLXAudioClient> client; // null: no server voice is ready
        const UserDefaults* defaults = nullptr;
        QwenTTSSynthesisRequest request;
        bool packEnabled = false;
        QStringList chunks;
        QString languageName;
        int run = 0;
        int prefetch = 3;
    };

    // `sink` is called only while `guard` still exists.
    QwenStreamProducer(Job job, QPointer<QObject> guard, QwenStreamSink* sink);
    ~QwenStreamProducer();
    QwenStreamProducer(const QwenStreamProducer&) = delete;
    QwenStreamProducer& operator=(const QwenStreamProducer&) = delete;

    // The chunk now playing (or next to play) moved on to `index`.
    void setPlayIndex(int index);
    // Returns at once; the worker stops at its next test.
    void cancel() { m_thread.request_stop(); }
    bool hasEnded() const { return m_ended.load(); }

private:
    void produce(std::stop_token token);
    void synthesizeChunks(const MLXAudioModelHandle& model, std::stop_token token);
    // Waits until chunk `index` is inside the window; false when cancelled.
    bool waitForTurn(int index, std::stop_token token);
    void post(std::function<void(QwenStreamSink&)> delivery) const;

    Job m_job;
    QPointer<QObject> m_guard;
    QwenStreamSink* m_sink;
    std::mutex m_mutex;
    std::condition_variable_any m_moved;
    int m_playIndex = 0;
    std::atomic<bool> m_ended{false};
    std::jthread m_thread; // last: starts once everything above is set
};

} // namespace qm
