// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pulse/PulseSystemAudioSource.h"

#include "platform/SystemAudioError.h"
#include "platform/pulse/MonitorStreamMixer.h"
#include "platform/pulse/PulseClient.h"
#include "platform/pulse/PulseConnection.h"

#include <pulse/pulseaudio.h>

#include <QSet>

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace qm {

namespace {

// How far a program's streams may drift apart before the late one is cut.
constexpr pa_usec_t mixSlackMicroseconds = 250'000;
// Small fragments keep the level meter lively.
constexpr pa_usec_t fragmentMicroseconds = 20'000;

QString propertyOf(const pa_proplist* properties, const char* key)
{
    const char* value = properties ? pa_proplist_gets(properties, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

struct SinkInfo {
    std::uint32_t index = PA_INVALID_INDEX;
    std::string name;
    std::string monitorSource;
    pa_sample_spec spec{};
};

struct InputInfo {
    std::uint32_t index = PA_INVALID_INDEX;
    std::uint32_t client = PA_INVALID_INDEX;
    std::uint32_t sink = PA_INVALID_INDEX;
};

struct ClientInfo {
    std::uint32_t index = PA_INVALID_INDEX;
    SystemAudioClient client;
};

// One complete look at the server: its clients, playback streams and outputs.
struct Listing {
    std::vector<ClientInfo> clients;
    std::vector<InputInfo> inputs;
    std::vector<SinkInfo> sinks;

    const SinkInfo* sink(std::uint32_t index) const
    {
        for (const SinkInfo& sink : sinks)
            if (sink.index == index)
                return &sink;
        return nullptr;
    }
    const SinkInfo* sinkNamed(const std::string& name) const
    {
        for (const SinkInfo& sink : sinks)
            if (sink.name == name)
                return &sink;
        return nullptr;
    }
};

} // namespace

struct PulseSystemAudioSource::Impl {
    // All members below the connection are guarded by the loop's lock, except the
    // snapshot, which has its own mutex so `clients()` never waits for the server.
    PulseConnection connection{"Quillmarsh"};

    Callbacks callbacks;
    bool capturing = false;
    bool ended = false;
    std::optional<QStringList> targets;
    Format format;
    pa_stream* systemStream = nullptr;
    std::map<std::uint32_t, pa_stream*> appStreams; // by the monitored playback stream
    std::vector<pa_stream*> finishedStreams;
    std::unique_ptr<MonitorStreamMixer> mixer;
    std::shared_ptr<Listing> latest = std::make_shared<Listing>();
    std::function<void()> changed;

    mutable std::mutex snapshotMutex;
    QList<SystemAudioClient> snapshot;

    void signal() { connection.signal(); }
    QString serverError() const { return connection.serverError(); }
    pa_context* context() const { return connection.context(); }

    // --- the connection ---------------------------------------------------

    // Begins connecting unless a connection is up or under way. Loop locked.
    void connectLocked() { connection.connectLocked(&Impl::onContextState, this, &Impl::onSubscription); }

    // Waits until the connection is up; throws when the server cannot be reached.
    void waitReadyLocked() { connection.waitReadyLocked(&Impl::onContextState, this, &Impl::onSubscription); }

    static void onContextState(pa_context* context, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_READY) {
            const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_CLIENT | PA_SUBSCRIPTION_MASK_SINK_INPUT);
            if (pa_operation* op = pa_context_subscribe(context, mask, nullptr, nullptr))
                pa_operation_unref(op);
            self->requestListing(nullptr);
        } else if (!PA_CONTEXT_IS_GOOD(state)) {
            self->reportStopped(self->serverError());
        }
        self->signal();
    }

    static void onSubscription(pa_context*, pa_subscription_event_type_t type, std::uint32_t, void* userdata)
    {
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        if (facility == PA_SUBSCRIPTION_EVENT_CLIENT || facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT)
            static_cast<Impl*>(userdata)->requestListing(nullptr);
    }

    // --- listings ---------------------------------------------------------

    struct ListRequest {
        Impl* impl;
        std::shared_ptr<Listing> listing = std::make_shared<Listing>();
        int remaining = 3;
        std::function<void()> done;
    };

    // Asks for the clients, playback streams and outputs; when all three have
    // come, the listing becomes the latest and `done` runs. Loop locked.
    void requestListing(std::function<void()> done)
    {
        auto* request = new ListRequest{this, std::make_shared<Listing>(), 3, std::move(done)};
        pa_operation* ops[] = {
            pa_context_get_client_info_list(context(), &Impl::onClient, request),
            pa_context_get_sink_input_info_list(context(), &Impl::onInput, request),
            pa_context_get_sink_info_list(context(), &Impl::onSink, request),
        };
        for (pa_operation* op : ops) {
            if (op)
                pa_operation_unref(op);
            else
                finishPart(request);
        }
    }

    static void finishPart(ListRequest* request)
    {
        if (--request->remaining > 0)
            return;
        Impl* self = request->impl;
        self->latest = request->listing;
        self->publishSnapshot();
        if (self->capturing && !self->ended && self->targets)
            self->attachMatchingInputs();
        if (request->done)
            request->done();
        if (self->changed)
            self->changed();
        delete request;
        self->signal();
    }

    static void onClient(pa_context*, const pa_client_info* info, int eol, void* userdata)
    {
        auto* request = static_cast<ListRequest*>(userdata);
        if (eol != 0) {
            finishPart(request);
            return;
        }
        ClientInfo client;
        client.index = info->index;
        client.client.appID = propertyOf(info->proplist, PA_PROP_APPLICATION_ID);
        if (client.client.appID.isEmpty())
            client.client.appID = propertyOf(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
        client.client.name = propertyOf(info->proplist, PA_PROP_APPLICATION_NAME);
        client.client.iconName = propertyOf(info->proplist, PA_PROP_APPLICATION_ICON_NAME);
        request->listing->clients.push_back(client);
    }

    static void onInput(pa_context*, const pa_sink_input_info* info, int eol, void* userdata)
    {
        auto* request = static_cast<ListRequest*>(userdata);
        if (eol != 0) {
            finishPart(request);
            return;
        }
        request->listing->inputs.push_back({info->index, info->client, info->sink});
    }

    static void onSink(pa_context*, const pa_sink_info* info, int eol, void* userdata)
    {
        auto* request = static_cast<ListRequest*>(userdata);
        if (eol != 0) {
            finishPart(request);
            return;
        }
        SinkInfo sink;
        sink.index = info->index;
        sink.name = info->name ? info->name : "";
        sink.monitorSource = info->monitor_source_name ? info->monitor_source_name : "";
        sink.spec = info->sample_spec;
        request->listing->sinks.push_back(sink);
    }

    void listSynchronouslyLocked()
    {
        auto done = std::make_shared<bool>(false);
        requestListing([done] { *done = true; });
        while (!*done) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context())))
                throw SystemAudioError(SystemAudioError::soundServerUnreachable, serverError());
            pa_threaded_mainloop_wait(connection.loop());
        }
    }

    std::string defaultSinkLocked() { return connection.defaultSinkNameLocked(); }

    void publishSnapshot()
    {
        QSet<std::uint32_t> playing;
        for (const InputInfo& input : latest->inputs)
            playing.insert(input.client);
        QList<SystemAudioClient> clients;
        for (const ClientInfo& info : latest->clients) {
            SystemAudioClient client = info.client;
            client.ownsPlayback = playing.contains(info.index);
            clients.append(client);
        }
        std::lock_guard lock(snapshotMutex);
        snapshot = clients;
    }

    // --- streams ----------------------------------------------------------

    pa_stream* openStream(const std::string& source, std::optional<std::uint32_t> monitoredInput)
    {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(format.sampleRate),
                                  static_cast<std::uint8_t>(format.channels)};
        pa_stream* stream = pa_stream_new(context(), "Quillmarsh system audio", &spec, nullptr);
        if (!stream)
            return nullptr;
        if (monitoredInput)
            pa_stream_set_monitor_stream(stream, *monitoredInput);
        pa_stream_set_read_callback(stream, &Impl::onRead, this);
        pa_stream_set_state_callback(stream, &Impl::onStreamState, this);
        const pa_buffer_attr attributes = PulseClient::recordAttributes(spec, fragmentMicroseconds);
        if (pa_stream_connect_record(stream, source.c_str(), &attributes, PA_STREAM_ADJUST_LATENCY) < 0) {
            pa_stream_unref(stream);
            return nullptr;
        }
        return stream;
    }

    void waitStreamReadyLocked(pa_stream* stream) { connection.waitStreamReadyLocked(stream); }

    static void closeStream(pa_stream* stream) { PulseClient::closeRecordStream(stream); }

    // Opens a monitor stream for every playback stream of a target program
    // that has none yet: programs often open their streams only when they play.
    void attachMatchingInputs()
    {
        QSet<std::uint32_t> targetClients;
        for (const ClientInfo& client : latest->clients)
            if (!client.client.appID.isEmpty() && targets->contains(client.client.appID, Qt::CaseSensitive))
                targetClients.insert(client.index);
        for (const InputInfo& input : latest->inputs) {
            if (!targetClients.contains(input.client) || appStreams.contains(input.index))
                continue;
            const SinkInfo* sink = latest->sink(input.sink);
            if (!sink || sink->monitorSource.empty())
                continue;
            if (pa_stream* stream = openStream(sink->monitorSource, input.index))
                appStreams[input.index] = stream;
        }
    }

    static void onRead(pa_stream* stream, std::size_t, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        const void* data = nullptr;
        std::size_t bytes = 0;
        while (pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
            // A hole (data absent) carries no audio; it is skipped.
            if (data)
                self->deliver(stream, static_cast<const float*>(data), bytes);
            pa_stream_drop(stream);
        }
    }

    void deliver(pa_stream* stream, const float* data, std::size_t bytes)
    {
        if (!capturing || ended || !callbacks.buffer)
            return;
        const int frames = static_cast<int>(bytes / (sizeof(float) * static_cast<std::size_t>(format.channels)));
        if (stream == systemStream) {
            callbacks.buffer(data, frames, format);
            return;
        }
        const std::vector<float> mixed = mixer->add(pa_stream_get_monitor_stream(stream), data, frames);
        if (!mixed.empty())
            callbacks.buffer(mixed.data(), static_cast<int>(mixed.size()) / format.channels, format);
    }

    static void onStreamState(pa_stream* stream, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (!PA_STREAM_IS_GOOD(state))
            self->streamEnded(stream);
        self->signal();
    }

    void streamEnded(pa_stream* stream)
    {
        if (stream == systemStream) {
            reportStopped(serverError());
            return;
        }
        // A program's playback stream went away (it paused or closed it):
        // the capture goes on with its other streams.
        for (auto it = appStreams.begin(); it != appStreams.end(); ++it) {
            if (it->second != stream)
                continue;
            if (mixer)
                mixer->removeStream(it->first);
            pa_stream_set_read_callback(stream, nullptr, nullptr);
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            finishedStreams.push_back(stream); // released outside its own callback
            appStreams.erase(it);
            return;
        }
    }

    void reportStopped(const QString& description)
    {
        if (!capturing || ended)
            return;
        ended = true;
        if (callbacks.stopped)
            callbacks.stopped(description);
    }

    void closeAllStreamsLocked()
    {
        if (systemStream)
            closeStream(systemStream);
        systemStream = nullptr;
        for (const auto& [input, stream] : appStreams)
            closeStream(stream);
        appStreams.clear();
        for (pa_stream* stream : finishedStreams)
            pa_stream_unref(stream);
        finishedStreams.clear();
    }

    // --- capture ----------------------------------------------------------

    void startLocked(const std::optional<QStringList>& appIDs, Callbacks newCallbacks)
    {
        waitReadyLocked();
        const std::string defaultSink = defaultSinkLocked();
        listSynchronouslyLocked();
        const SinkInfo* sink = defaultSink.empty() ? nullptr : latest->sinkNamed(defaultSink);
        if (!sink)
            throw SystemAudioError::noOutputDeviceError();
        format = {static_cast<int>(sink->spec.rate), static_cast<int>(sink->spec.channels)};

        if (appIDs) {
            bool anyRuns = false;
            for (const ClientInfo& client : latest->clients)
                anyRuns = anyRuns || (!client.client.appID.isEmpty() && appIDs->contains(client.client.appID, Qt::CaseSensitive));
            if (!anyRuns)
                throw SystemAudioError::targetAppNotRunningError();
        }

        callbacks = std::move(newCallbacks);
        targets = appIDs;
        ended = false;
        if (appIDs) {
            mixer = std::make_unique<MonitorStreamMixer>(
                format.channels, static_cast<std::int64_t>(mixSlackMicroseconds * std::uint64_t(format.sampleRate) / 1'000'000));
            capturing = true;
            attachMatchingInputs();
            return;
        }
        systemStream = openStream(sink->monitorSource, std::nullopt);
        if (!systemStream)
            throw SystemAudioError(SystemAudioError::streamFailed, serverError());
        try {
            waitStreamReadyLocked(systemStream);
        } catch (...) {
            closeAllStreamsLocked();
            callbacks = {};
            throw;
        }
        capturing = true;
    }

    void stopLocked()
    {
        const bool wasCapturing = capturing;
        capturing = false;
        closeAllStreamsLocked();
        if (wasCapturing && mixer && callbacks.buffer && !ended) {
            const std::vector<float> rest = mixer->flush();
            if (!rest.empty())
                callbacks.buffer(rest.data(), static_cast<int>(rest.size()) / format.channels, format);
        }
        mixer.reset();
        callbacks = {};
        targets.reset();
        ended = false;
    }
};

PulseSystemAudioSource::PulseSystemAudioSource() : d(std::make_unique<Impl>()) {}

PulseSystemAudioSource::~PulseSystemAudioSource()
{
    if (!d->connection.hasLoop())
        return;
    {
        PulseConnection::Lock lock(d->connection);
        d->stopLocked();
        d->changed = nullptr;
        d->connection.disconnectLocked();
    }
    d->connection.shutdown();
}

void PulseSystemAudioSource::start(const std::optional<QStringList>& appIDs, Callbacks callbacks)
{
    PulseConnection::Lock lock(d->connection);
    d->stopLocked();
    d->startLocked(appIDs, std::move(callbacks));
}

void PulseSystemAudioSource::stop()
{
    if (!d->connection.hasLoop())
        return;
    PulseConnection::Lock lock(d->connection);
    d->stopLocked();
}

QList<SystemAudioClient> PulseSystemAudioSource::clients() const
{
    std::lock_guard lock(d->snapshotMutex);
    return d->snapshot;
}

void PulseSystemAudioSource::watchClients(std::function<void()> changed)
{
    PulseConnection::Lock lock(d->connection);
    d->changed = std::move(changed);
    // Connecting does not wait: the list follows once the server answers.
    d->connectLocked();
}

} // namespace qm
