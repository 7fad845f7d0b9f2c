// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/CanberraSystemSounds.h"

#include "base/SerialWorkQueue.h"

#include <canberra.h>

namespace qm {

// The library's context, made on the worker on first use and only touched there.
struct CanberraSystemSounds::Context {
    ca_context* context = nullptr;
    bool failed = false;

    ~Context()
    {
        if (context)
            ca_context_destroy(context);
    }

    ca_context* get()
    {
        if (!context && !failed) {
            if (ca_context_create(&context) != CA_SUCCESS) {
                context = nullptr;
                failed = true;
            } else {
                ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Quillmarsh", CA_PROP_APPLICATION_ID,
                                        "quillmarsh", nullptr);
            }
        }
        return context;
    }
};

CanberraSystemSounds::CanberraSystemSounds()
    : m_context(std::make_shared<Context>()), m_worker(std::make_shared<SerialWorkQueue>())
{
}

CanberraSystemSounds::~CanberraSystemSounds()
{
    // The context goes with the last item the worker runs.
    m_worker->post([worker = m_worker, context = m_context] {});
}

const char* CanberraSystemSounds::eventId(Sound sound)
{
    switch (sound) {
    case Sound::finished:
        return "complete";
    case Sound::failed:
        return "dialog-error";
    case Sound::heard:
        return "message-new-instant";
    }
    return "complete";
}

void CanberraSystemSounds::play(Sound sound)
{
    m_worker->post([context = m_context, id = eventId(sound)] {
        if (ca_context* c = context->get())
            ca_context_play(c, 0, CA_PROP_EVENT_ID, id, CA_PROP_CANBERRA_CACHE_CONTROL, "volatile", nullptr);
    });
}

std::shared_ptr<SystemSounds> SystemSounds::desktop()
{
    static const std::shared_ptr<SystemSounds> sounds = std::make_shared<CanberraSystemSounds>();
    return sounds;
}

} // namespace qm
