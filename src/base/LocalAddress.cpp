// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/LocalAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace qm {

namespace {

using IPv6Bytes = std::array<unsigned char, 16>;

// An IPv4 network: its address and prefix length.
struct IPv4Range {
    std::uint32_t network;
    int prefix;
};

// The IPv4 special-purpose ranges that are not globally reachable, and
// multicast: nothing a public page may send a request to.
constexpr std::array<IPv4Range, 14> localIPv4Ranges{{
    {0x00000000, 8},  // "this network", 0.0.0.0 included
    {0x0A000000, 8},  // private
    {0x64400000, 10}, // shared address space: carrier-grade NAT, VPN overlays
    {0x7F000000, 8},  // loopback
    {0xA9FE0000, 16}, // link-local
    {0xAC100000, 12}, // private
    {0xC0000000, 24}, // protocol assignments (but the two anycast addresses below)
    {0xC0000200, 24}, // documentation (TEST-NET-1)
    {0xC0A80000, 16}, // private
    {0xC6120000, 15}, // benchmarking
    {0xC6336400, 24}, // documentation (TEST-NET-2)
    {0xCB007100, 24}, // documentation (TEST-NET-3)
    {0xE0000000, 4},  // multicast
    {0xF0000000, 4},  // reserved, with the limited broadcast 255.255.255.255
}};

// Globally reachable addresses inside those ranges (PCP and TURN anycast).
constexpr std::array<std::uint32_t, 2> publicIPv4Exceptions{0xC0000009, 0xC000000A};

// An IPv6 network as written, and its prefix length.
struct IPv6Range {
    const char* network;
    int prefix;
};

// The IPv6 special-purpose ranges that are not globally reachable, the
// deprecated site-local range and multicast. The ranges that carry an IPv4
// address are judged by that address instead (see embeddedIPv4).
constexpr std::array<IPv6Range, 11> localIPv6Ranges{{
    {"64:ff9b:1::", 48},  // local-use IPv4/IPv6 translation
    {"100::", 64},        // discard-only
    {"100:0:0:1::", 64},  // dummy prefix
    {"2001::", 23},       // protocol assignments (but the ranges below)
    {"2001:db8::", 32},   // documentation
    {"3fff::", 20},       // documentation
    {"5f00::", 16},       // segment routing
    {"fc00::", 7},        // unique local
    {"fe80::", 10},       // link-local
    {"fec0::", 10},       // site-local, deprecated, never routed
    {"ff00::", 8},        // multicast
}};

// Globally reachable ranges inside 2001::/23.
constexpr std::array<IPv6Range, 7> publicIPv6Exceptions{{
    {"2001:1::1", 128},   // port control anycast
    {"2001:1::2", 128},   // TURN anycast
    {"2001:1::3", 128},   // DNS-SD service registration anycast
    {"2001:3::", 32},     // AMT
    {"2001:4:112::", 48}, // AS112
    {"2001:20::", 28},    // ORCHIDv2
    {"2001:30::", 28},    // drone remote ID
}};

bool withinIPv4(std::uint32_t address, const IPv4Range& range)
{
    const std::uint32_t mask = range.prefix == 0 ? 0 : ~std::uint32_t(0) << (32 - range.prefix);
    return (address & mask) == range.network;
}

bool withinIPv6(const IPv6Bytes& address, const IPv6Range& range)
{
    IPv6Bytes network{};
    if (inet_pton(AF_INET6, range.network, network.data()) != 1)
        return false;
    const int whole = range.prefix / 8;
    if (std::memcmp(address.data(), network.data(), std::size_t(whole)) != 0)
        return false;
    const int rest = range.prefix % 8;
    const auto mask = static_cast<unsigned char>(0xFF << (8 - rest));
    return rest == 0 || (address[std::size_t(whole)] & mask) == (network[std::size_t(whole)] & mask);
}

// Whether `matches` holds for an address of one of this computer's own
// interfaces, read afresh: a service listening on every interface is reached
// through any of them.
template <typename Matches>
bool isOwnAddress(int family, const Matches& matches)
{
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return false;
    bool own = false;
    for (const ifaddrs* entry = interfaces; entry && !own; entry = entry->ifa_next) {
        if (entry->ifa_addr && entry->ifa_addr->sa_family == family)
            own = matches(*entry->ifa_addr);
    }
    ::freeifaddrs(interfaces);
    return own;
}

bool isLocalIPv4(std::uint32_t address)
{
    for (const std::uint32_t exception : publicIPv4Exceptions) {
        if (address == exception)
            return false;
    }
    for (const IPv4Range& range : localIPv4Ranges) {
        if (withinIPv4(address, range))
            return true;
    }
    return isOwnAddress(AF_INET, [address](const sockaddr& socket) {
        return ntohl(reinterpret_cast<const sockaddr_in&>(socket).sin_addr.s_addr) == address;
    });
}

std::optional<std::uint32_t> parsedIPv4(const QString& host)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, host.toLatin1().constData(), &parsed) != 1)
        return std::nullopt;
    return ntohl(parsed.s_addr);
}

std::uint32_t ipv4At(const IPv6Bytes& bytes, std::size_t offset)
{
    return std::uint32_t(bytes[offset]) << 24 | std::uint32_t(bytes[offset + 1]) << 16
        | std::uint32_t(bytes[offset + 2]) << 8 | std::uint32_t(bytes[offset + 3]);
}

// The IPv4 address an IPv6 one reaches, where it carries one: mapped
// (::ffff:a.b.c.d) and compatible (::a.b.c.d, with :: and ::1 as 0.0.0.0
// and 0.0.0.1) forms, the NAT64 prefix 64:ff9b::/96 and 6to4 (2002::/16).
std::optional<std::uint32_t> embeddedIPv4(const IPv6Bytes& bytes)
{
    if (withinIPv6(bytes, {"::ffff:0:0", 96}) || withinIPv6(bytes, {"::", 96}) || withinIPv6(bytes, {"64:ff9b::", 96}))
        return ipv4At(bytes, 12);
    if (withinIPv6(bytes, {"2002::", 16}))
        return ipv4At(bytes, 2);
    return std::nullopt;
}

std::optional<bool> localIPv6(const QString& host)
{
    IPv6Bytes bytes{};
    if (inet_pton(AF_INET6, host.toLatin1().constData(), bytes.data()) != 1)
        return std::nullopt;
    if (const std::optional<std::uint32_t> carried = embeddedIPv4(bytes))
        return isLocalIPv4(*carried);
    for (const IPv6Range& range : publicIPv6Exceptions) {
        if (withinIPv6(bytes, range))
            return false;
    }
    for (const IPv6Range& range : localIPv6Ranges) {
        if (withinIPv6(bytes, range))
            return true;
    }
    return isOwnAddress(AF_INET6, [&bytes](const sockaddr& socket) {
        return std::memcmp(reinterpret_cast<const sockaddr_in6&>(socket).sin6_addr.s6_addr, bytes.data(), 16) == 0;
    });
}

} // namespace

bool isLocalNetworkHost(const QString& host)
{
    QString name = host.trimmed().toLower();
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    // A final dot names the same host ("localhost." is localhost).
    while (name.endsWith(u'.'))
        name.chop(1);
    if (name.isEmpty())
        return false;
    if (name == u"localhost" || name.endsWith(u".localhost"))
        return true;
    if (const auto v4 = parsedIPv4(name))
        return isLocalIPv4(*v4);
    return localIPv6(name).value_or(false);
}

} // namespace qm
