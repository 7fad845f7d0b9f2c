// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxDecoderPool.h"

#include "speech/system/PocketsphinxDecoder.h"

namespace qm {

// Lends decoders out as leases whose deleter brings them back. take empties the single idle slot
// or loads a new decoder; when a lease ends, its decoder goes to giveBack if the pool still exists
// and is freed otherwise. The mutex guards the idle slot, the initial state and the load count.
void PocketsphinxDecoderPool::Return::operator()(PocketsphinxDecoder* decoder) const
{
    std::unique_ptr<PocketsphinxDecoder> owned(decoder);
    if (const std::shared_ptr<PocketsphinxDecoderPool> alive = pool.lock())
        alive->giveBack(std::move(owned));
}

std::shared_ptr<PocketsphinxDecoderPool> PocketsphinxDecoderPool::create(PocketsphinxModelFiles model)
{
    // The constructor is private, so make_shared cannot reach it; shared ownership is required
    // because take calls weak_from_this.
    return std::shared_ptr<PocketsphinxDecoderPool>(new PocketsphinxDecoderPool(std::move(model)));
}

PocketsphinxDecoderPool::PocketsphinxDecoderPool(PocketsphinxModelFiles model) : m_model(std::move(model)) {}

PocketsphinxDecoderPool::~PocketsphinxDecoderPool() = default;

PocketsphinxDecoderPool::Lease PocketsphinxDecoderPool::take()
{
    std::unique_ptr<PocketsphinxDecoder> decoder;
    PocketsphinxFrontEndState initial;
    {
        std::lock_guard lock(m_mutex);
        decoder = std::move(m_idle);
        // A decoder can be idle only after an earlier load recorded this state, so it is filled
        // whenever the branch below uses it.
        initial = m_initialState;
    }
    if (decoder) {
        decoder->setFrontEndState(initial);
        decoder->startStream();
    } else {
        // Loaded outside the lock: it takes a second or more.
        decoder = std::make_unique<PocketsphinxDecoder>(m_model, PocketsphinxDecoder::Silence::removed);
        std::lock_guard lock(m_mutex);
        ++m_loaded;
        if (m_initialState.mean.empty())
            m_initialState = decoder->frontEndState();
    }
    return Lease(decoder.release(), Return{weak_from_this()});
}

void PocketsphinxDecoderPool::discard(Lease& lease)
{
    // With the pool link cut, the deleter can only free the decoder. An empty lease is fine: reset
    // then calls no deleter.
    lease.get_deleter().pool.reset();
    lease.reset();
}

int PocketsphinxDecoderPool::loadedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_loaded;
}

void PocketsphinxDecoderPool::giveBack(std::unique_ptr<PocketsphinxDecoder> decoder)
{
    // Locals are destroyed in reverse order, so this must be declared before the lock.
    std::unique_ptr<PocketsphinxDecoder> surplus;
    std::lock_guard lock(m_mutex);
    if (m_idle)
        surplus = std::move(decoder); // freed after the lock is left
    else
        m_idle = std::move(decoder);
}

} // namespace qm
