// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pulse/PulseClient.h"

#include <cstdint>

namespace qm::PulseClient {

pa_context* newContext(pa_threaded_mainloop* loop, const char* name)
{
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Quillmarsh");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "quillmarsh");
    pa_context* context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), name, properties);
    pa_proplist_free(properties);
    return context;
}

pa_buffer_attr recordAttributes(const pa_sample_spec& spec, pa_usec_t fragment)
{
    pa_buffer_attr attributes;
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(-1);
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(fragment, &spec));
    return attributes;
}

void closeRecordStream(pa_stream* stream)
{
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

} // namespace qm::PulseClient
