// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pulse/PulseMicrophoneSource.h"

#include "platform/SystemAudioError.h"
#include "platform/pulse/PulseClient.h"
#include "platform/pulse/PulseConnection.h"

#include <pulse/pulseaudio.h>

#include <string>

namespace qm {

namespace {

// About 4096 frames at 48 kHz: one block per level update.
constexpr pa_usec_t fragmentMicroseconds = 85'000;

struct SourceEntry {
    AudioInputDevice device;
    pa_sample_spec spec{};
};

} // namespace

struct PulseMicrophoneSource::Impl {
    // Every member is guarded by the loop's lock.
    PulseConnection connection{"Quillmarsh microphone"};
    pa_stream* stream = nullptr;
    Callbacks callbacks;
    Format format;
    bool capturing = false;

    void signal() { connection.signal(); }
    QString serverError() const { return connection.serverError(); }

    // Connects unless a connection is up, and waits for it; throws when the
    // server cannot be reached. Loop locked.
    void waitReadyLocked()
    {
        connection.waitReadyLocked(
            [](pa_context*, void* userdata) { static_cast<Impl*>(userdata)->onContextState(); }, this);
    }

    void onContextState()
    {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(connection.context())))
            reportStopped(serverError());
        signal();
    }

    struct SourceQuery {
        Impl* impl;
        bool microphonesOnly = true;
        std::vector<SourceEntry> entries;
    };

    static void onSource(pa_context*, const pa_source_info* info, int eol, void* userdata)
    {
        auto* query = static_cast<SourceQuery*>(userdata);
        if (eol != 0 || !info) {
            query->impl->signal();
            return;
        }
        // A monitor records what an output plays; it is not a microphone.
        if (query->microphonesOnly && info->monitor_of_sink != PA_INVALID_INDEX)
            return;
        SourceEntry entry;
        entry.device.id = info->index;
        entry.device.name = info->description && *info->description ? QString::fromUtf8(info->description)
                                                                     : QStringLiteral("Unknown");
        entry.device.uid = info->name ? QString::fromUtf8(info->name) : QString();
        entry.spec = info->sample_spec;
        query->entries.push_back(entry);
    }

    std::vector<SourceEntry> listLocked()
    {
        waitReadyLocked();
        SourceQuery query{this, true, {}};
        connection.waitFor(pa_context_get_source_info_list(connection.context(), &Impl::onSource, &query));
        return query.entries;
    }

    // Any source by name: the user may have made an output's monitor the
    // default input on purpose.
    std::optional<SourceEntry> sourceNamedLocked(const std::string& name)
    {
        waitReadyLocked();
        SourceQuery query{this, false, {}};
        connection.waitFor(pa_context_get_source_info_by_name(connection.context(), name.c_str(), &Impl::onSource, &query));
        if (query.entries.empty())
            return std::nullopt;
        return query.entries.front();
    }

    std::string defaultSourceNameLocked()
    {
        waitReadyLocked();
        return connection.defaultSourceNameLocked();
    }

    static void onRead(pa_stream* stream, std::size_t, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        const void* data = nullptr;
        std::size_t bytes = 0;
        while (pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
            // A hole (data absent) carries no audio.
            if (data && self->capturing && self->callbacks.buffer && self->format.channels > 0) {
                const int frames = static_cast<int>(bytes / (sizeof(float) * std::size_t(self->format.channels)));
                self->callbacks.buffer(static_cast<const float*>(data), frames, self->format);
            }
            pa_stream_drop(stream);
        }
    }

    static void onStreamState(pa_stream* stream, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
            self->reportStopped(self->serverError());
        self->signal();
    }

    void reportStopped(const QString& description)
    {
        if (!capturing)
            return;
        capturing = false;
        if (callbacks.stopped)
            callbacks.stopped(description);
    }

    void startLocked(const QString& uid, Callbacks newCallbacks)
    {
        // The source is looked up at every start, so a recording always goes
        // to the input the server names now, never one remembered from before.
        std::optional<SourceEntry> source = uid.isEmpty() ? std::nullopt : sourceNamedLocked(uid.toStdString());
        if (!source || source->device.uid.isEmpty()) {
            const std::string fallback = defaultSourceNameLocked();
            source = fallback.empty() ? std::nullopt : sourceNamedLocked(fallback);
        }
        if (!source)
            throw SystemAudioError(SystemAudioError::streamFailed, QStringLiteral("No microphone available."));
        format = {static_cast<int>(source->spec.rate), static_cast<int>(source->spec.channels)};
        if (format.sampleRate <= 0 || format.channels <= 0)
            throw SystemAudioError(SystemAudioError::streamFailed, QStringLiteral("Selected microphone has no audio format."));

        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, source->spec.rate, source->spec.channels};
        stream = pa_stream_new(connection.context(), "Quillmarsh microphone", &spec, nullptr);
        if (!stream)
            throw SystemAudioError(SystemAudioError::streamFailed, serverError());
        pa_stream_set_read_callback(stream, &Impl::onRead, this);
        pa_stream_set_state_callback(stream, &Impl::onStreamState, this);
        const pa_buffer_attr attributes = PulseClient::recordAttributes(spec, fragmentMicroseconds);
        const std::string name = source->device.uid.toStdString();
        if (pa_stream_connect_record(stream, name.c_str(), &attributes, PA_STREAM_ADJUST_LATENCY) < 0) {
            closeStreamLocked();
            throw SystemAudioError(SystemAudioError::streamFailed, serverError());
        }
        try {
            connection.waitStreamReadyLocked(stream);
        } catch (const SystemAudioError&) {
            closeStreamLocked();
            throw;
        }
        callbacks = std::move(newCallbacks);
        capturing = true;
    }

    void closeStreamLocked()
    {
        if (!stream)
            return;
        PulseClient::closeRecordStream(stream);
        stream = nullptr;
    }

    void stopLocked()
    {
        capturing = false;
        closeStreamLocked();
        callbacks = {};
    }
};

PulseMicrophoneSource::PulseMicrophoneSource() : d(std::make_unique<Impl>()) {}

PulseMicrophoneSource::~PulseMicrophoneSource()
{
    if (!d->connection.hasLoop())
        return;
    {
        PulseConnection::Lock lock(d->connection);
        d->stopLocked();
        d->connection.disconnectLocked();
    }
    d->connection.shutdown();
}

void PulseMicrophoneSource::start(const QString& uid, Callbacks callbacks)
{
    PulseConnection::Lock lock(d->connection);
    d->stopLocked();
    d->startLocked(uid, std::move(callbacks));
}

void PulseMicrophoneSource::stop()
{
    if (!d->connection.hasLoop())
        return;
    PulseConnection::Lock lock(d->connection);
    d->stopLocked();
}

QList<AudioInputDevice> PulseMicrophoneSource::inputs()
{
    PulseConnection::Lock lock(d->connection);
    QList<AudioInputDevice> devices;
    try {
        for (const SourceEntry& entry : d->listLocked())
            devices.append(entry.device);
    } catch (const SystemAudioError&) {
        return {};
    }
    return devices;
}

bool PulseMicrophoneSource::reachesServer()
{
    PulseConnection::Lock lock(d->connection);
    try {
        d->waitReadyLocked();
        return true;
    } catch (const SystemAudioError&) {
        return false;
    }
}

std::optional<AudioInputDevice> PulseMicrophoneSource::defaultInput()
{
    PulseConnection::Lock lock(d->connection);
    try {
        const std::string name = d->defaultSourceNameLocked();
        if (name.empty())
            return std::nullopt;
        std::optional<SourceEntry> entry = d->sourceNamedLocked(name);
        if (!entry)
            return std::nullopt;
        if (entry->device.name == QStringLiteral("Unknown"))
            entry->device.name = QStringLiteral("Default Input");
        return entry->device;
    } catch (const SystemAudioError&) {
        return std::nullopt;
    }
}

} // namespace qm
