// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LoopbackListenerOwnership.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using Owner = LoopbackListenerOwnership::Owner;

// Socket tables given by the test, in the kernel's layout (little-endian words).
class TableDouble final : public ProcSocketTables {
public:
    // Rows only, for the IPv4 and the IPv6 table; the header is added when a table is read.
    QByteArray tcp;
    QByteArray tcp6;
    QStringList descriptors;

    QByteArray socketTable(bool ipv6) const override
    {
        // The heading line comes first, as in the kernel's own table, so a reader that skips one
        // line does not lose the first row.
        const QByteArray header = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
                                  "timeout inode\n";
        return header + (ipv6 ? tcp6 : tcp);
    }
    // The process id is ignored: whichever process is asked about has these descriptors.
    QStringList descriptorTargets(qint64) const override { return descriptors; }
};

// 127.0.0.1:8765 is 0100007F:223D; ::1 is 00000000000000000000000001000000.
QByteArray row4(const char* address, const char* state, int uid, int inode)
{
    // Only the local address, state, user and inode vary. The address is passed as finished hex
    // text with its port, so the same helper also builds rows for the IPv6 table. State 0A is a
    // listening socket, 01 an established connection.
    return QByteArray("   0: ") + address + " 00000000:0000 " + state + " 00000000:00000000 00:00000000 00000000  "
           + QByteArray::number(uid) + "        0 " + QByteArray::number(inode) + " 1 0000000000000000 100 0 0 10 0\n";
}

TEST(LoopbackListenerOwnership, TellsWhoseListenerAnswersAtTheAddress)
{
    struct Case {
        const char* name;
        QByteArray tcp;
        QByteArray tcp6;
        QString host;
        Owner expected;
    };
    // The question is asked as user 1000 about port 8765, so rows of 1000 are ours and rows of
    // 1001 are not. A wildcard listener answers for loopback too, and "localhost" covers both
    // tables: in the last case our IPv4 listener is outweighed by the other user's IPv6 one.
    const std::vector<Case> cases{
        {"nobody", {}, {}, "127.0.0.1", Owner::nobody},
        {"ours on loopback", row4("0100007F:223D", "0A", 1000, 7), {}, "127.0.0.1", Owner::currentUser},
        {"another user's on loopback", row4("0100007F:223D", "0A", 1001, 7), {}, "127.0.0.1", Owner::anotherUser},
        {"another user's on the wildcard", row4("00000000:223D", "0A", 1001, 7), {}, "localhost", Owner::anotherUser},
        {"a connection is no listener", row4("0100007F:223D", "01", 1001, 7), {}, "127.0.0.1", Owner::nobody},
        {"another port", row4("0100007F:223E", "0A", 1001, 7), {}, "127.0.0.1", Owner::nobody},
        {"another user's IPv6 loopback, asked for ::1", {}, row4("00000000000000000000000001000000:223D", "0A", 1001, 8),
         "::1", Owner::anotherUser},
        {"IPv6 loopback does not answer at 127.0.0.1", {}, row4("00000000000000000000000001000000:223D", "0A", 1001, 8),
         "127.0.0.1", Owner::nobody},
        {"ours and another user's", row4("0100007F:223D", "0A", 1000, 7),
         row4("00000000000000000000000000000000:223D", "0A", 1001, 8), "localhost", Owner::anotherUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tables = std::make_shared<TableDouble>();
        tables->tcp = c.tcp;
        tables->tcp6 = c.tcp6;
        EXPECT_EQ(LoopbackListenerOwnership(tables).owner(c.host, 8765, 1000), c.expected);
    }
}

TEST(LoopbackListenerOwnership, AListenerBelongsToAProcessOnlyThroughItsDescriptors)
{
    auto tables = std::make_shared<TableDouble>();
    tables->tcp = row4("0100007F:223D", "0A", 1000, 4242);
    // Near misses for inode 4242: a socket with another inode, and a pipe with the same number.
    // Neither may match, so both the kind and the number have to agree.
    tables->descriptors = {"/dev/null", "socket:[99]", "pipe:[4242]"};
    LoopbackListenerOwnership ownership(tables);
    EXPECT_FALSE(ownership.isListeningProcess(1, QStringLiteral("127.0.0.1"), 8765));
    // The table double is shared with the object under test, which has to read the descriptors
    // anew on each call to notice this one.
    tables->descriptors.append("socket:[4242]");
    EXPECT_TRUE(ownership.isListeningProcess(1, QStringLiteral("127.0.0.1"), 8765));
}

TEST(LoopbackListenerOwnership, FindsThisProcessesOwnListenerInTheRealTables)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0 from the zeroed struct, so the kernel picks a free one at bind; getsockname
    // below tells which.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const quint16 port = ntohs(address.sin_port);

    // Without an argument the system's real tables are read, so this also checks the layout that
    // the doubles imitate.
    LoopbackListenerOwnership ownership;
    EXPECT_EQ(ownership.ownerForCurrentUser(QStringLiteral("127.0.0.1"), port), Owner::currentUser);
    // The same listener, asked about on behalf of a different user id, counts as another user's.
    EXPECT_EQ(ownership.owner(QStringLiteral("127.0.0.1"), port, ::getuid() + 1), Owner::anotherUser);
    EXPECT_TRUE(ownership.isListeningProcess(::getpid(), QStringLiteral("localhost"), port));
    ::close(fd);
    // Once the socket is closed its row is gone, and the earlier answer must not be remembered.
    EXPECT_EQ(ownership.ownerForCurrentUser(QStringLiteral("127.0.0.1"), port), Owner::nobody);
}

// A connection's row: its local and remote address:port, established.
QByteArray connectionRow(const char* local, const char* remote, int uid)
{
    // Unlike the listener rows, this has a real remote end and a fixed state of 01; the inode is
    // fixed as well, since these checks look only at ports and user.
    return QByteArray("   1: ") + local + ' ' + remote + " 01 00000000:00000000 00:00000000 00000000  "
           + QByteArray::number(uid) + "        0 9 1 0000000000000000 20 4 30 10 -1\n";
}

// The client end of a loopback connection is found by its own port and the
// server's, in either table: the server's end of the same connection, a
// listener, or other ports tell nothing.
TEST(LoopbackListenerOwnership, TellsWhoseSocketIsTheClientOfAConnection)
{
    auto tables = std::make_shared<TableDouble>();
    // 127.0.0.1:50000 (C350) to 127.0.0.1:8765 (223D), the client of user 1001;
    // the server's end of it, ours; and our listener.
    tables->tcp = row4("0100007F:223D", "0A", 1000, 7) + connectionRow("0100007F:223D", "0100007F:C350", 1000)
                  + connectionRow("0100007F:C350", "0100007F:223D", 1001);
    tables->tcp6 = connectionRow("00000000000000000000000001000000:C351", "00000000000000000000000001000000:223D", 1002);
    const LoopbackListenerOwnership ownership(tables);
    // The client's port comes first, then the server's. All three IPv4 rows mention 223D, but only
    // the last has C350 as its local port and 223D as its remote one, which gives 1001.
    EXPECT_EQ(ownership.clientOwner(50000, 8765), std::optional<uid_t>(1001));
    // Port 50001 is C351, found only in the IPv6 table.
    EXPECT_EQ(ownership.clientOwner(50001, 8765), std::optional<uid_t>(1002));
    EXPECT_EQ(ownership.clientOwner(8765, 50000), std::optional<uid_t>(1000)) << "the other end, asked for as such";
    // No match gives an empty optional rather than a number, because 0 is a valid user id, that of
    // root.
    EXPECT_EQ(ownership.clientOwner(50002, 8765), std::nullopt);
}

} // namespace
} // namespace qm::test
