// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsTestSupport.h"

#include "core/QuillmarshLog.h"

#include <QFile>

#include <chrono>

namespace qm::test {

// Reads back the application log and plays a keychain by hand. A read, write or remove only
// appends a Call to one queue; items stays untouched and no completion runs until completeNext
// takes the oldest call. The log is drained before its file is opened, so that lines still waiting
// to be written are included, and a file that cannot be opened gives an empty string.
QString loggedText()
{
    QuillmarshLog::drain(std::chrono::seconds(5));
    QFile file(QuillmarshLog::fileURL());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void DeferredKeychain::read(const QString& account, Completion done)
{
    m_calls.push_back({Call::Kind::Read, account, {}, std::move(done)});
}

void DeferredKeychain::write(const QString& account, const QString& secret, Completion done)
{
    m_calls.push_back({Call::Kind::Write, account, secret, std::move(done)});
}

void DeferredKeychain::remove(const QString& account, Completion done)
{
    m_calls.push_back({Call::Kind::Remove, account, {}, std::move(done)});
}

void DeferredKeychain::completeNext(int failureStatus)
{
    // The call leaves the queue before its completion runs, so a completion may queue another
    // call. The queue must not be empty here.
    Call call = std::move(m_calls.front());
    m_calls.pop_front();
    Result result;
    switch (call.kind) {
    case Call::Kind::Read:
        // Looked up now, not when the read was asked for, so a write queued ahead of it is seen.
        if (items.contains(call.account)) {
            result.status = Result::Status::Ok;
            result.value = items.value(call.account);
        } else {
            result.status = Result::Status::NotFound;
        }
        break;
    case Call::Kind::Write:
        if (failureStatus == 0) {
            items.insert(call.account, call.secret);
            result.status = Result::Status::Ok;
        }
        break;
    case Call::Kind::Remove:
        if (failureStatus == 0)
            result.status = items.remove(call.account) ? Result::Status::Ok : Result::Status::NotFound;
        break;
    }
    result.platformStatus = failureStatus;
    if (call.done)
        call.done(result);
}

void DeferredKeychain::completeAll()
{
    // Calls queued by a completion are completed in the same loop.
    while (!m_calls.empty())
        completeNext();
}

} // namespace qm::test
