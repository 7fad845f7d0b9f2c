// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ProcSocketTables.h"
#include "speech/server/QwenSpeechSidecarProcess.h"

#include <QByteArray>

#include <atomic>
#include <unistd.h>

namespace qm::test {

// A server process that never existed: it runs until told to end and, when
// `ignoresTerminate` is set, only a kill ends it. Its id is this process's, so
// a fake server inside the test counts as its listener.
class FakeSidecarProcess final : public QwenSpeechSidecarProcess {
public:
    std::atomic<bool> running{true};
    std::atomic<bool> ignoresTerminate{false};
    std::atomic<int> terminates{0};
    std::atomic<int> kills{0};

    bool isRunning() const override { return running; }
    void terminate() override
    {
        ++terminates;
        if (!ignoresTerminate)
            running = false;
    }
    void kill() override
    {
        ++kills;
        running = false;
    }
    bool waitForExit(std::chrono::milliseconds, std::stop_token) override { return !running; }
    long long processID() const override { return ::getpid(); }
};

// Socket tables given by the test: one listening entry on 127.0.0.1 at
// `port` owned by `uid`, or none when `port` is 0.
class FakeSocketTables final : public ProcSocketTables {
public:
    quint16 port = 0;
    unsigned uid = 0;

    QByteArray socketTable(bool ipv6) const override
    {
        QByteArray table = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
                           "timeout inode\n";
        if (!ipv6 && port != 0)
            table += "   0: 0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0')
                     + " 00000000:0000 0A 00000000:00000000 00:00000000 00000000  " + QByteArray::number(uid)
                     + "        0 4242 1 0000000000000000 100 0 0 10 0\n";
        return table;
    }
    QStringList descriptorTargets(qint64) const override { return {}; }
};

} // namespace qm::test
