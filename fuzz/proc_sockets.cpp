// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel's TCP socket tables (/proc/net/tcp and /proc/net/tcp6) and a
// process's descriptor link targets, read as the loopback check does before
// data goes to a local server. The input holds the IPv4 table, then after a
// NUL byte the IPv6 table, then after another the link targets, one a line.

#include "platform/LoopbackListenerOwnership.h"

namespace {

class InputTables : public qm::ProcSocketTables {
public:
    explicit InputTables(const QByteArray& input)
    {
        const QList<QByteArray> parts = input.split('\0');
        m_ipv4 = parts.value(0);
        m_ipv6 = parts.value(1);
        for (const QByteArray& line : parts.value(2).split('\n'))
            m_targets.append(QString::fromLocal8Bit(line));
    }
    QByteArray socketTable(bool ipv6) const override { return ipv6 ? m_ipv6 : m_ipv4; }
    QStringList descriptorTargets(qint64) const override { return m_targets; }

private:
    QByteArray m_ipv4;
    QByteArray m_ipv6;
    QStringList m_targets;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto tables
        = std::make_shared<InputTables>(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const qm::LoopbackListenerOwnership ownership(tables);
    constexpr quint16 port = 8080;
    for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("::1"), QStringLiteral("localhost")}) {
        ownership.owner(host, port, 1000);
        ownership.isListeningProcess(4242, host, port);
    }
    return 0;
}
