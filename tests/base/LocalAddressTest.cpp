// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/LocalAddress.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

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
        {"http://100.64.0.1/", false},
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
        {"http://[fec0::1]/", false},
        {"http://[::ffff:127.0.0.1]/", true},
        {"http://[::ffff:10.1.2.3]/", true},
        {"http://[::ffff:8.8.8.8]/", false},
        {"http://[2001:db8::1]/", false},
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
        EXPECT_EQ(isLocalNetworkLink(url), item.local) << item.link << " host " << url.host().toStdString();
    }
}

} // namespace
} // namespace qm
