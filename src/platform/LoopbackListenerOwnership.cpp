// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LoopbackListenerOwnership.h"

#include <QList>

#include <array>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace qm {

namespace {

constexpr const char* listenState = "0A";
constexpr const char* establishedState = "01";

using Address = std::array<quint8, 16>; // an IPv4 address is kept as ::ffff:a.b.c.d

Address mapped(quint8 a, quint8 b, quint8 c, quint8 d)
{
    return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, a, b, c, d};
}

const Address loopback4 = mapped(127, 0, 0, 1);
const Address any4 = mapped(0, 0, 0, 0);
const Address loopback6{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
const Address any6{};

// The kernel prints each 32-bit word of an address as the number it holds in
// memory, so the word's own bytes, in this machine's order, are the address.
std::optional<Address> parseAddress(const QByteArray& hex)
{
    if (hex.size() != 8 && hex.size() != 32)
        return std::nullopt;
    std::array<quint8, 16> bytes{};
    for (int word = 0; word < hex.size() / 8; ++word) {
        bool ok = false;
        const quint32 value = hex.mid(word * 8, 8).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        std::memcpy(bytes.data() + 4 * word, &value, 4);
    }
    if (hex.size() == 8)
        return mapped(bytes[0], bytes[1], bytes[2], bytes[3]);
    return bytes;
}

// Whether a listener on `address` answers at `host`.
bool answersAt(const Address& address, const QString& host)
{
    const bool v4 = host == QStringLiteral("127.0.0.1") || host == QStringLiteral("localhost");
    const bool v6 = host == QStringLiteral("::1") || host == QStringLiteral("localhost");
    if (address == any6)
        return v4 || v6;
    if (address == loopback4 || address == any4)
        return v4;
    return v6 && address == loopback6;
}

// Calls `each` with the fields of every row of `table` (sl local rem st
// queues timer retransmits uid timeout inode ...), the heading left out,
// until it returns false.
template <typename Each>
void forEachRow(const QByteArray& table, const Each& each)
{
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() >= 10 && !each(fields))
            return;
    }
}

void collect(const QByteArray& table, const QString& host, quint16 port,
             std::vector<LoopbackListenerOwnership::Listener>& into)
{
    forEachRow(table, [&](const QList<QByteArray>& fields) {
        const QList<QByteArray> local = fields.at(1).split(':');
        if (fields.at(3) != listenState || local.size() != 2 || local.at(1).toUInt(nullptr, 16) != port)
            return true;
        const auto address = parseAddress(local.at(0));
        if (address && answersAt(*address, host))
            into.push_back({uid_t(fields.at(7).toUInt()), fields.at(9).toULongLong()});
        return true;
    });
}

// The uid of the established socket from local port `from` to remote port
// `to` in `table`.
std::optional<uid_t> connectionOwnerIn(const QByteArray& table, quint16 from, quint16 to)
{
    std::optional<uid_t> owner;
    forEachRow(table, [&](const QList<QByteArray>& fields) {
        const QList<QByteArray> local = fields.at(1).split(':');
        const QList<QByteArray> remote = fields.at(2).split(':');
        if (fields.at(3) == establishedState && local.size() == 2 && remote.size() == 2
            && local.at(1).toUInt(nullptr, 16) == from && remote.at(1).toUInt(nullptr, 16) == to)
            owner = uid_t(fields.at(7).toUInt());
        return !owner;
    });
    return owner;
}

} // namespace

LoopbackListenerOwnership::LoopbackListenerOwnership(std::shared_ptr<ProcSocketTables> tables)
    : m_tables(std::move(tables))
{
}

std::vector<LoopbackListenerOwnership::Listener> LoopbackListenerOwnership::listeners(const QString& host,
                                                                                      quint16 port) const
{
    std::vector<Listener> found;
    collect(m_tables->socketTable(false), host, port, found);
    collect(m_tables->socketTable(true), host, port, found);
    return found;
}

LoopbackListenerOwnership::Owner LoopbackListenerOwnership::owner(const QString& host, quint16 port, uid_t uid) const
{
    const auto found = listeners(host, port);
    if (found.empty())
        return Owner::nobody;
    const bool allOurs = std::ranges::all_of(found, [uid](const Listener& l) { return l.uid == uid; });
    return allOurs ? Owner::currentUser : Owner::anotherUser;
}

LoopbackListenerOwnership::Owner LoopbackListenerOwnership::ownerForCurrentUser(const QString& host,
                                                                                quint16 port) const
{
    return owner(host, port, ::getuid());
}

std::optional<uid_t> LoopbackListenerOwnership::clientOwner(quint16 clientPort, quint16 serverPort) const
{
    if (const auto owner = connectionOwnerIn(m_tables->socketTable(false), clientPort, serverPort))
        return owner;
    return connectionOwnerIn(m_tables->socketTable(true), clientPort, serverPort);
}

bool LoopbackListenerOwnership::isListeningProcess(qint64 pid, const QString& host, quint16 port) const
{
    const QStringList targets = m_tables->descriptorTargets(pid);
    const auto found = listeners(host, port);
    return std::ranges::any_of(found, [&](const Listener& l) {
        return targets.contains(QStringLiteral("socket:[%1]").arg(l.inode));
    });
}

} // namespace qm
