// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/LocalAddress.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks which hosts and links count as part of the local network. A first table holds whole
// links, with names, short numeric forms and bracketed IPv6 addresses; the next tests walk through
// the edges of address ranges with bare addresses, using expectLocalness to ask both
// isLocalNetworkHost and isLocalNetworkLink. The last test runs a copy of itself in a separate
// network namespace, adds addresses to the loopback interface there, and expects the answer to
// change at once.
TEST(LocalAddress, LoopbackPrivateAndLinkLocalHostsAreLocalAndPublicOnesAreNot)
{
    const struct {
        const char* link;
        bool local;
    } cases[] = {
        // IPv4 ranges, with their first and last addresses and the ones just outside.
        {"http://127.0.0.1/", true},
        {"http://127.255.255.254/", true},
        {"http://10.0.0.1/", true},
        {"http://10.255.255.255/", true},
        {"http://11.0.0.1/", false},
        {"http://172.16.0.1/", true},
        {"http://172.31.255.255/", true},
        {"http://172.15.255.255/", false},
        {"http://172.32.0.1/", false},
        {"http://192.168.1.1/", true},
        {"http://192.169.0.1/", false},
        {"http://169.254.169.254/latest/meta-data/", true},
        {"http://169.255.0.1/", false},
        {"http://0.0.0.0/", true},
        {"http://8.8.8.8/", false},
        {"http://100.64.0.1/", true},
        // Short and numeric forms of 127.0.0.1, as a browser or libcurl reads them.
        {"http://127.1/", true},
        {"http://2130706433/", true},
        {"http://0x7f.0.0.1/", true},
        // IPv6, including IPv4 written inside it.
        {"http://[::1]/", true},
        {"http://[::]/", true},
        {"http://[fc00::1]/", true},
        {"http://[fdff:ffff::1]/", true},
        {"http://[fe80::1]/", true},
        {"http://[febf::1]/", true},
        {"http://[fec0::1]/", true},
        {"http://[::ffff:127.0.0.1]/", true},
        {"http://[::ffff:10.1.2.3]/", true},
        {"http://[::ffff:8.8.8.8]/", false},
        {"http://[2001:db8::1]/", true},
        {"http://[2606:4700::1111]/", false},
        // Names: only the loopback name, in any case and with a final dot.
        {"http://localhost:8080/", true},
        {"http://LocalHost./", true},
        {"http://media.localhost/", true},
        {"http://localhost.example.org/", false},
        {"http://notlocalhost/", false},
        {"https://example.org/a.mp3", false},
        {"data:text/plain,hello", false},
    };
    for (const auto& item : cases) {
        const QUrl url(QString::fromLatin1(item.link));
        // The message prints the host as QUrl holds it, which can differ from the row's text, for
        // example when a numeric form is normalised.
        EXPECT_EQ(isLocalNetworkLink(url), item.local) << item.link << " host " << url.host().toStdString();
    }
}

// Every special-purpose range that is not globally reachable, at its first
// and last address and just outside it, and the addresses that carry IPv4.
// An address at an edge of a range that is not globally reachable, or just
// outside it, and whether it is local.
struct RangeEdge {
    // A bare address without scheme, port or brackets, so that the same text serves the host check
    // and setHost.
    const char* address;
    bool local;
    // Names the range and the edge, and is printed when the row fails.
    const char* what;
};

// Uses EXPECT, not ASSERT, so one wrong edge does not hide the rows after it.
void expectLocalness(std::initializer_list<RangeEdge> edges)
{
    for (const RangeEdge& item : edges) {
        EXPECT_EQ(isLocalNetworkHost(QString::fromLatin1(item.address)), item.local) << item.address << ": " << item.what;
        // The link is put together with setters because an IPv6 address needs brackets inside link
        // text; setHost takes the bare form.
        QUrl link;
        link.setScheme(QStringLiteral("http"));
        link.setHost(QString::fromLatin1(item.address));
        // The link must get the same answer as the host, so the two functions cannot drift apart
        // on an address in these tables.
        EXPECT_EQ(isLocalNetworkLink(link), item.local) << item.address << " as a link";
    }
}

TEST(LocalAddress, EveryIPv4RangeThatIsNotGloballyReachableIsLocalToItsEdges)
{
    expectLocalness({
        {"0.0.0.0", true, "this network 0.0.0.0/8, first"},
        {"0.255.255.255", true, "this network 0.0.0.0/8, last"},
        {"1.0.0.0", false, "this network 0.0.0.0/8, just after"},
        {"10.0.0.0", true, "private 10.0.0.0/8, first"},
        {"10.255.255.255", true, "private 10.0.0.0/8, last"},
        {"9.255.255.255", false, "private 10.0.0.0/8, just before"},
        {"11.0.0.0", false, "private 10.0.0.0/8, just after"},
        {"100.64.0.0", true, "carrier-grade NAT 100.64.0.0/10, first"},
        {"100.127.255.255", true, "carrier-grade NAT 100.64.0.0/10, last"},
        {"100.63.255.255", false, "carrier-grade NAT 100.64.0.0/10, just before"},
        {"100.128.0.0", false, "carrier-grade NAT 100.64.0.0/10, just after"},
        {"127.0.0.0", true, "loopback 127.0.0.0/8, first"},
        {"127.255.255.255", true, "loopback 127.0.0.0/8, last"},
        {"126.255.255.255", false, "loopback 127.0.0.0/8, just before"},
        {"128.0.0.0", false, "loopback 127.0.0.0/8, just after"},
        {"169.254.0.0", true, "link-local 169.254.0.0/16, first"},
        {"169.254.255.255", true, "link-local 169.254.0.0/16, last"},
        {"169.253.255.255", false, "link-local 169.254.0.0/16, just before"},
        {"169.255.0.0", false, "link-local 169.254.0.0/16, just after"},
        {"172.16.0.0", true, "private 172.16.0.0/12, first"},
        {"172.31.255.255", true, "private 172.16.0.0/12, last"},
        {"172.15.255.255", false, "private 172.16.0.0/12, just before"},
        {"172.32.0.0", false, "private 172.16.0.0/12, just after"},
        {"192.0.0.0", true, "protocol assignments 192.0.0.0/24, first"},
        {"192.0.0.255", true, "protocol assignments 192.0.0.0/24, last"},
        {"191.255.255.255", false, "protocol assignments 192.0.0.0/24, just before"},
        {"192.0.1.0", false, "protocol assignments 192.0.0.0/24, just after"},
        {"192.0.0.9", false, "port control anycast, inside 192.0.0.0/24"},
        {"192.0.0.10", false, "TURN anycast, inside 192.0.0.0/24"},
        {"192.0.2.0", true, "TEST-NET-1 192.0.2.0/24, first"},
        {"192.0.2.255", true, "TEST-NET-1 192.0.2.0/24, last"},
        {"192.0.1.255", false, "TEST-NET-1 192.0.2.0/24, just before"},
        {"192.0.3.0", false, "TEST-NET-1 192.0.2.0/24, just after"},
        {"192.168.0.0", true, "private 192.168.0.0/16, first"},
        {"192.168.255.255", true, "private 192.168.0.0/16, last"},
        {"192.167.255.255", false, "private 192.168.0.0/16, just before"},
        {"192.169.0.0", false, "private 192.168.0.0/16, just after"},
        {"198.18.0.0", true, "benchmarking 198.18.0.0/15, first"},
        {"198.19.255.255", true, "benchmarking 198.18.0.0/15, last"},
        {"198.17.255.255", false, "benchmarking 198.18.0.0/15, just before"},
        {"198.20.0.0", false, "benchmarking 198.18.0.0/15, just after"},
        {"198.51.100.0", true, "TEST-NET-2 198.51.100.0/24, first"},
        {"198.51.100.255", true, "TEST-NET-2 198.51.100.0/24, last"},
        {"198.51.99.255", false, "TEST-NET-2 198.51.100.0/24, just before"},
        {"198.51.101.0", false, "TEST-NET-2 198.51.100.0/24, just after"},
        {"203.0.113.0", true, "TEST-NET-3 203.0.113.0/24, first"},
        {"203.0.113.255", true, "TEST-NET-3 203.0.113.0/24, last"},
        {"203.0.112.255", false, "TEST-NET-3 203.0.113.0/24, just before"},
        {"203.0.114.0", false, "TEST-NET-3 203.0.113.0/24, just after"},
        {"224.0.0.0", true, "multicast 224.0.0.0/4, first"},
        {"239.255.255.255", true, "multicast 224.0.0.0/4, last"},
        {"223.255.255.255", false, "multicast 224.0.0.0/4, just before"},
        {"240.0.0.0", true, "reserved 240.0.0.0/4, first"},
        {"255.255.255.255", true, "reserved 240.0.0.0/4, last, the limited broadcast"},
    });
}

// Groups are 16 bits wide with leading zeros left out, so 100:: starts with 0x0100 and the address
// just before it starts with ff. A /23 fixes the first group and seven bits of the second:
// 2001::/23 runs to 2001:1ff and ends before 2001:200. A /20 leaves twelve bits of the second
// group free, so 3fff:fff is inside and 3fff:1000 is outside.
TEST(LocalAddress, EveryIPv6RangeThatIsNotGloballyReachableIsLocalToItsEdges)
{
    expectLocalness({
        {"::", true, "unspecified ::/128, first"},
        {"::1", true, "loopback ::1/128"},
        {"::2", true, "compatible form of 0.0.0.2, inside 0.0.0.0/8"},
        {"64:ff9b:1::", true, "local-use translation 64:ff9b:1::/48, first"},
        {"64:ff9b:1:ffff:ffff:ffff:ffff:ffff", true, "local-use translation 64:ff9b:1::/48, last"},
        {"64:ff9b:0:ffff:ffff:ffff:ffff:ffff", false, "local-use translation 64:ff9b:1::/48, just before"},
        {"64:ff9b:2::", false, "local-use translation 64:ff9b:1::/48, just after"},
        {"100::", true, "discard-only 100::/64, first"},
        {"100::ffff:ffff:ffff:ffff", true, "discard-only 100::/64, last"},
        {"ff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false, "discard-only 100::/64, just before"},
        {"100:0:0:1::", true, "dummy prefix 100:0:0:1::/64, first"},
        {"100::1:ffff:ffff:ffff:ffff", true, "dummy prefix 100:0:0:1::/64, last"},
        {"100:0:0:2::", false, "dummy prefix 100:0:0:1::/64, just after"},
        {"2001::", true, "protocol assignments 2001::/23, first"},
        {"2001:1ff:ffff:ffff:ffff:ffff:ffff:ffff", true, "protocol assignments 2001::/23, last"},
        {"2000:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false, "protocol assignments 2001::/23, just before"},
        {"2001:200::", false, "protocol assignments 2001::/23, just after"},
        {"2001:db8::", true, "documentation 2001:db8::/32, first"},
        {"2001:db8:ffff:ffff:ffff:ffff:ffff:ffff", true, "documentation 2001:db8::/32, last"},
        {"2001:db7:ffff:ffff:ffff:ffff:ffff:ffff", false, "documentation 2001:db8::/32, just before"},
        {"2001:db9::", false, "documentation 2001:db8::/32, just after"},
        {"3fff::", true, "documentation 3fff::/20, first"},
        {"3fff:fff:ffff:ffff:ffff:ffff:ffff:ffff", true, "documentation 3fff::/20, last"},
        {"3ffe:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false, "documentation 3fff::/20, just before"},
        {"3fff:1000::", false, "documentation 3fff::/20, just after"},
        {"5f00::", true, "segment routing 5f00::/16, first"},
        {"5f00:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true, "segment routing 5f00::/16, last"},
        {"5eff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false, "segment routing 5f00::/16, just before"},
        {"5f01::", false, "segment routing 5f00::/16, just after"},
        {"fc00::", true, "unique local fc00::/7, first"},
        {"fdff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true, "unique local fc00::/7, last"},
        {"fbff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false, "unique local fc00::/7, just before"},
        {"fe00::", false, "unique local fc00::/7, just after"},
        {"fe80::", true, "link-local fe80::/10, first"},
        {"febf:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true, "link-local fe80::/10, last"},
        {"fe7f:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false, "link-local fe80::/10, just before"},
        {"fec0::", true, "site-local fec0::/10, first"},
        {"feff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true, "site-local fec0::/10, last"},
        {"ff00::", true, "multicast ff00::/8, first"},
        {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true, "multicast ff00::/8, last"},
    });
}

// The globally reachable blocks inside a local IPv6 range, and an IPv4
// address written in an IPv6 form, which is as local as the IPv4 one.
TEST(LocalAddress, AReachableBlockInsideALocalRangeAndAnEmbeddedIPv4AddressAreJudgedAsThemselves)
{
    expectLocalness({
        {"2001:1::1", false, "globally reachable 2001:1::1 inside 2001::/23"},
        {"2001:1::2", false, "globally reachable 2001:1::2 inside 2001::/23"},
        {"2001:1::3", false, "globally reachable 2001:1::3 inside 2001::/23"},
        {"2001:3::", false, "globally reachable 2001:3:: inside 2001::/23"},
        {"2001:4:112::", false, "globally reachable 2001:4:112:: inside 2001::/23"},
        {"2001:20::", false, "globally reachable 2001:20:: inside 2001::/23"},
        {"2001:30::", false, "globally reachable 2001:30:: inside 2001::/23"},
        {"::ffff:7f00:1", true, "mapped loopback"},
        {"::ffff:6440:1", true, "mapped carrier-grade NAT"},
        {"::ffff:808:808", false, "mapped public"},
        {"::a01:203", true, "compatible private"},
        {"::808:808", false, "compatible public"},
        {"64:ff9b::7f00:1", true, "NAT64 of loopback"},
        {"64:ff9b::c0a8:101", true, "NAT64 of 192.168.1.1"},
        {"64:ff9b::808:808", false, "NAT64 of a public address"},
        {"2002:7f00:1::", true, "6to4 of loopback"},
        {"2002:a00:1::1", true, "6to4 of 10.0.0.1"},
        {"2002:c612:1::1", true, "6to4 of benchmarking 198.18.0.1"},
        {"2002:808:808::1", false, "6to4 of a public address"},
        {"2606:4700::1111", false, "public"},
    });
}

// An address of one of the computer's own interfaces is local whatever its
// range: a service listening on every interface is reached through it. Run
// in a network namespace of its own (a copy of this test under unshare),
// where the interface gets public-looking addresses after a first look, so
// the judge also reads the interfaces afresh at each call.
TEST(LocalAddress, TheComputersOwnAddressesAreLocalAsSoonAsTheyAreThere)
{
    // One address of each family, both outside the local ranges, so that only their presence on an
    // interface can make them local.
    const QStringList own{QStringLiteral("8.8.4.4"), QStringLiteral("2606:4700::1234")};
    // The variable marks the copy that runs inside the namespace. Without this branch the copy
    // would go on to start another copy.
    if (qEnvironmentVariableIsSet("QM_OWN_ADDRESS_NAMESPACE")) {
        for (const QString& address : own) {
            // This call also gives the judge a chance to read the interfaces before the address is
            // there. If it kept that first list, the check after the command would fail.
            EXPECT_FALSE(isLocalNetworkHost(address)) << address.toStdString() << " before it is added";
            // A colon occurs in IPv6 text but not in dotted IPv4 text, so it picks the family
            // option for the ip command.
            const QString family = address.contains(u':') ? QStringLiteral("-6") : QStringLiteral("-4");
            // A failed command ends the test, as the check below would mean nothing without the
            // address. The nodad option turns off duplicate address detection, which can keep a
            // new IPv6 address tentative for a while.
            ASSERT_EQ(QProcess::execute(QStringLiteral("ip"), {family, QStringLiteral("addr"), QStringLiteral("add"), address,
                                                               QStringLiteral("dev"), QStringLiteral("lo"), QStringLiteral("nodad")}),
                      0);
            EXPECT_TRUE(isLocalNetworkHost(address)) << address.toStdString() << " once it is this computer's";
        }
        return;
    }
    // Outside the namespace the addresses must not belong to this machine; otherwise they would be
    // local from the start and the change could not be seen.
    for (const QString& address : own)
        ASSERT_FALSE(isLocalNetworkHost(address)) << address.toStdString() << " is this computer's already";
    QProcess copy;
    // Error text from the tools and the test's own output arrive in one stream, which is searched
    // and printed below.
    copy.setProcessChannelMode(QProcess::MergedChannels);
    // Starts from the full inherited environment, so the copy keeps the search path and other
    // settings and gains one variable.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QM_OWN_ADDRESS_NAMESPACE"), QStringLiteral("1"));
    copy.setProcessEnvironment(environment);
    // Status 77: no network namespace of one's own can be made here.
    copy.start(QStringLiteral("unshare"),
               {QStringLiteral("-rn"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("ip link set lo up || exit 77; exec \"$0\" "
                               "--gtest_filter=LocalAddress.TheComputersOwnAddressesAreLocalAsSoonAsTheyAreThere"),
                QCoreApplication::applicationFilePath()});
    // unshare maps the user to root in a new network namespace, where the loopback interface
    // starts out down and is brought up first. The argument after the script becomes $0, here the
    // path of this test program, and exec replaces the shell, so the exit code seen here is that
    // of the test program. The filter keeps the copy to this one test. The wait gives up after 60
    // seconds.
    ASSERT_TRUE(copy.waitForFinished(60000));
    // A failing test program also exits with 1, so the code alone cannot tell a refused namespace
    // from a failed check. The marker that GoogleTest prints at the start of a test settles it:
    // with the marker in the output, the checks did begin and the result counts.
    if (copy.exitStatus() == QProcess::NormalExit && (copy.exitCode() == 77 || copy.exitCode() == 1)
        && !copy.readAll().contains("[ RUN      ]"))
        GTEST_SKIP() << "no network namespace can be made here";
    // Zero means that the checks in the namespace branch held in the copy.
    EXPECT_EQ(copy.exitCode(), 0) << copy.readAll().toStdString();
}

} // namespace
} // namespace qm
