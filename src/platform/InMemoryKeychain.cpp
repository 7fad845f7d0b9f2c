// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InMemoryKeychain.h"

namespace qm {

// Keeps secrets in a hash keyed by account and answers each request on the calling thread. Writes
// and removals both go through change(), which counts them and can fail them by setting; reads are
// neither counted nor failed. One mutex guards the items, the counter and the failure status, and
// it is released before a completion runs, so a completion may call the keychain again without
// deadlock.
void InMemoryKeychain::read(const QString& account, Completion done)
{
    Result result;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_items.constFind(account);
        if (it == m_items.constEnd()) {
            result.status = Result::Status::NotFound;
        } else {
            result.status = Result::Status::Ok;
            result.value = *it;
        }
    }
    if (done)
        done(result);
}

// A write or a removal: counted, and while writes are set to fail, failed
// with that status instead of applied.
InMemoryKeychain::Result InMemoryKeychain::change(const std::function<Result::Status()>& apply)
{
    Result result;
    std::lock_guard lock(m_mutex);
    ++m_writes;
    // `apply` is skipped here, so a failed write leaves the stored items as they were, though it
    // has been counted. Otherwise it runs with m_mutex held and must not lock it again.
    if (m_failStatus != 0)
        result.platformStatus = m_failStatus;
    else
        result.status = apply();
    return result;
}

void InMemoryKeychain::write(const QString& account, const QString& secret, Completion done)
{
    const Result result = change([&] {
        m_items.insert(account, secret);
        return Result::Status::Ok;
    });
    if (done)
        done(result);
}

void InMemoryKeychain::remove(const QString& account, Completion done)
{
    // Removing an account that isn't stored gives NotFound and still counts as a write.
    const Result result =
        change([&] { return m_items.remove(account) > 0 ? Result::Status::Ok : Result::Status::NotFound; });
    if (done)
        done(result);
}

void InMemoryKeychain::failWritesWith(int platformStatus)
{
    std::lock_guard lock(m_mutex);
    m_failStatus = platformStatus;
}

std::optional<QString> InMemoryKeychain::stored(const QString& account) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_items.constFind(account);
    return it == m_items.constEnd() ? std::nullopt : std::optional(*it);
}

int InMemoryKeychain::writeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

} // namespace qm
