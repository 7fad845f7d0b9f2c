// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/pulse/PulseClient.h"

#include <pulse/pulseaudio.h>

#include <QString>

#include <string>

namespace qm {

// One client's connection to the sound server: its own threaded main loop,
// made on first use, and one context on it that is made again whenever the
// last one failed. The server is reached without autospawning one. Apart from
// `ensureLoop`, every call expects the loop's lock held (see `Lock`).
class PulseConnection {
public:
    // Holds the loop's lock for a scope, making the loop first if need be.
    class Lock : public PulseClient::LoopLock {
    public:
        explicit Lock(PulseConnection& connection) : LoopLock(connection.ensureLoop()) {}
    };

    // `name` is the context's name as the server shows it.
    explicit PulseConnection(const char* name);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    bool hasLoop() const { return m_loop != nullptr; }
    pa_threaded_mainloop* loop() const { return m_loop; }
    pa_context* context() const { return m_context; }

    // Makes and starts the loop unless it runs already; safe from any thread.
    pa_threaded_mainloop* ensureLoop();
    // Wakes whoever waits on the loop.
    void signal();
    // The server's last error, or "connection refused" before any context.
    QString serverError() const;

    // Begins connecting unless a connection is up or under way; the callbacks
    // go on the new context. A failure here shows in the context's state.
    void connectLocked(pa_context_notify_cb_t onState, void* userdata,
                       pa_context_subscribe_cb_t onSubscription = nullptr);
    // Connects as above and waits until the connection is up; throws
    // `SystemAudioError::soundServerUnreachable` when the server cannot be reached.
    void waitReadyLocked(pa_context_notify_cb_t onState, void* userdata,
                         pa_context_subscribe_cb_t onSubscription = nullptr);
    // Waits until the stream records; throws `SystemAudioError::streamFailed`
    // with the server's error when it fails first.
    void waitStreamReadyLocked(pa_stream* stream);
    // Runs one query to its end; a query that could not be sent is nothing to wait for.
    void waitFor(pa_operation* op);
    // The server's default output and input by name; empty when it names none.
    std::string defaultSinkNameLocked();
    std::string defaultSourceNameLocked();

    // Detaches the context's callbacks, disconnects it and lets it go.
    void disconnectLocked();
    // Stops the loop and frees it; call without the lock, after `disconnectLocked`.
    void shutdown();

private:
    struct ServerDefaults {
        std::string sink;
        std::string source;
    };
    ServerDefaults serverDefaultsLocked();

    const char* m_name;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
};

} // namespace qm
