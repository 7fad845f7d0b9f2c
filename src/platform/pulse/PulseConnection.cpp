// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pulse/PulseConnection.h"

#include "platform/SystemAudioError.h"

#include <mutex>

namespace qm {

PulseConnection::PulseConnection(const char* name) : m_name(name) {}

PulseConnection::~PulseConnection()
{
    shutdown();
}

pa_threaded_mainloop* PulseConnection::ensureLoop()
{
    // Two threads may reach a new client's first call at once.
    static std::mutex creation;
    std::lock_guard guard(creation);
    if (!m_loop) {
        m_loop = pa_threaded_mainloop_new();
        pa_threaded_mainloop_start(m_loop);
    }
    return m_loop;
}

void PulseConnection::signal()
{
    pa_threaded_mainloop_signal(m_loop, 0);
}

QString PulseConnection::serverError() const
{
    return QString::fromUtf8(pa_strerror(m_context ? pa_context_errno(m_context) : PA_ERR_CONNECTIONREFUSED));
}

void PulseConnection::connectLocked(pa_context_notify_cb_t onState, void* userdata,
                                    pa_context_subscribe_cb_t onSubscription)
{
    if (m_context) {
        if (PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
            return;
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    m_context = PulseClient::newContext(m_loop, m_name);
    pa_context_set_state_callback(m_context, onState, userdata);
    if (onSubscription)
        pa_context_set_subscribe_callback(m_context, onSubscription, userdata);
    pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
}

void PulseConnection::waitReadyLocked(pa_context_notify_cb_t onState, void* userdata,
                                      pa_context_subscribe_cb_t onSubscription)
{
    connectLocked(onState, userdata, onSubscription);
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            return;
        if (!PA_CONTEXT_IS_GOOD(state))
            throw SystemAudioError(SystemAudioError::soundServerUnreachable, serverError());
        pa_threaded_mainloop_wait(m_loop);
    }
}

void PulseConnection::waitStreamReadyLocked(pa_stream* stream)
{
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY)
            return;
        if (!PA_STREAM_IS_GOOD(state))
            throw SystemAudioError(SystemAudioError::streamFailed, serverError());
        pa_threaded_mainloop_wait(m_loop);
    }
}

void PulseConnection::waitFor(pa_operation* op)
{
    if (!op)
        return;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
        pa_threaded_mainloop_wait(m_loop);
    pa_operation_unref(op);
}

PulseConnection::ServerDefaults PulseConnection::serverDefaultsLocked()
{
    struct Query {
        PulseConnection* connection;
        ServerDefaults defaults;
    } query{this, {}};
    waitFor(pa_context_get_server_info(
        m_context,
        [](pa_context*, const pa_server_info* info, void* userdata) {
            auto* q = static_cast<Query*>(userdata);
            if (info && info->default_sink_name)
                q->defaults.sink = info->default_sink_name;
            if (info && info->default_source_name)
                q->defaults.source = info->default_source_name;
            q->connection->signal();
        },
        &query));
    return query.defaults;
}

std::string PulseConnection::defaultSinkNameLocked()
{
    return serverDefaultsLocked().sink;
}

std::string PulseConnection::defaultSourceNameLocked()
{
    return serverDefaultsLocked().source;
}

void PulseConnection::disconnectLocked()
{
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void PulseConnection::shutdown()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

} // namespace qm
