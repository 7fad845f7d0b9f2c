// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/InMemoryLinkTransport.h"
#include "link/LinkCredentialStore.h"
#include "link/ManualLinkClock.h"
#include "link/QuillmarshLink.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"

#include <QTemporaryDir>

#include <deque>

namespace qm::test {

// An answer engine the test drives: every call waits until the test answers it.
class ScriptedEngine {
public:
    struct Call {
        QString system;
        QString prompt;
        std::optional<QByteArray> image;
        std::stop_token stop;
        QuillmarshLink::Completion done;
    };

    QuillmarshLink::GenerateHandler handler()
    {
        return [this](const QString& system, const QString& prompt, const std::optional<QByteArray>& image,
                      std::stop_token stop, QuillmarshLink::Completion done) {
            calls.push_back(Call{system, prompt, image, stop, std::move(done)});
        };
    }
    void answer(const QString& text)
    {
        Call call = std::move(calls.front());
        calls.pop_front();
        call.done(text, nullptr);
    }
    void fail(std::exception_ptr error)
    {
        Call call = std::move(calls.front());
        calls.pop_front();
        call.done(std::nullopt, error);
    }

    std::deque<Call> calls;
};

// This computer and a test phone joined in memory, with one clock, one
// keyring and a task queue on each side.
struct LinkPair {
    ManualLinkClock clock;
    InMemoryUserDefaults computerDefaults;
    InMemoryUserDefaults phoneDefaults;
    InMemoryKeychain keychain;
    LinkCredentialStore credentials{keychain};
    InMemoryLinkTransport computerTransport{QStringLiteral("192.168.1.10")};
    InMemoryLinkTransport phoneTransport{QStringLiteral("192.168.1.20")};
    QTemporaryDir folders;
    ScriptedEngine engine;
    QuillmarshLink computer{true, {computerTransport, clock, computerDefaults, &credentials}};
    QuillmarshLink phone{false, {phoneTransport, clock, phoneDefaults, nullptr}};
    std::vector<QMLinkMessage> toPhone; // what the phone received, in order

    explicit LinkPair(bool withStores = true)
    {
        InMemoryLinkTransport::join(computerTransport, phoneTransport);
        if (withStores) {
            computer.configureTaskStore(folders.filePath(QStringLiteral("computer")));
            phone.configureTaskStore(folders.filePath(QStringLiteral("phone")));
        }
        computer.setGenerateHandler(engine.handler());
        QObject::connect(&phone, &QuillmarshLink::messageReceived,
                         [this](const QMLinkMessage& message) { toPhone.push_back(message); });
    }

    void startComputer()
    {
        std::optional<QString> error = QStringLiteral("not finished");
        computer.start([&](std::optional<QString> e) { error = e; });
        ASSERT_FALSE(error) << error->toStdString();
    }

    // Starts both ends and waits for the handshake.
    void pair()
    {
        startComputer();
        phone.startBrowsing(*computer.credential());
        ASSERT_TRUE(QM_PUMP_UNTIL(computer.connected() && phone.connected()));
    }

    // The next message the phone receives of `kind` (about `request`, when given).
    std::optional<QMLinkMessage> awaitAtPhone(QMLinkMessage::Kind kind, std::optional<QUuid> request = std::nullopt)
    {
        std::optional<QMLinkMessage> found;
        const bool arrived = static_cast<bool>(pumpUntil([&] {
            for (auto it = toPhone.begin(); it != toPhone.end(); ++it) {
                if (it->kind == kind && (!request || it->request == request)) {
                    found = *it;
                    toPhone.erase(it);
                    return true;
                }
            }
            return false;
        }, std::chrono::seconds(5)));
        return arrived ? found : std::nullopt;
    }
};

} // namespace qm::test
