// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pulse/pulseaudio.h>

namespace qm {

// The pieces every libpulse client of ours shares: the threaded loop's lock,
// this application's context, and record streams.
namespace PulseClient {

// Holds the loop's lock for a scope.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

// A new context named for this application; the caller connects it.
pa_context* newContext(pa_threaded_mainloop* loop, const char* name);
// Buffer attributes that leave all to the server but the fragment size.
pa_buffer_attr recordAttributes(const pa_sample_spec& spec, pa_usec_t fragment);
// Detaches the stream's callbacks, disconnects it when connected and lets it go.
void closeRecordStream(pa_stream* stream);

} // namespace PulseClient

} // namespace qm
