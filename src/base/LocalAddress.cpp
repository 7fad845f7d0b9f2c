// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/LocalAddress.h"

#include <arpa/inet.h>

#include <array>
#include <cstdint>
#include <optional>

namespace qm {

namespace {

bool isLocalIPv4(std::uint32_t address)
{
    const auto within = [address](std::uint32_t network, int prefix) {
        const std::uint32_t mask = prefix == 0 ? 0 : ~std::uint32_t(0) << (32 - prefix);
        return (address & mask) == network;
    };
    return within(0x7F000000, 8) || within(0x0A000000, 8) || within(0xAC100000, 12) || within(0xC0A80000, 16)
        || within(0xA9FE0000, 16) || within(0x00000000, 8);
}

std::optional<std::uint32_t> parsedIPv4(const QString& host)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, host.toLatin1().constData(), &parsed) != 1)
        return std::nullopt;
    return ntohl(parsed.s_addr);
}

// IPv6: loopback and unspecified, unique-local fc00::/7, link-local
// fe80::/10, and IPv4 carried inside (mapped ::ffff:a.b.c.d, compatible ::a.b.c.d).
std::optional<bool> localIPv6(const QString& host)
{
    std::array<unsigned char, 16> bytes{};
    if (inet_pton(AF_INET6, host.toLatin1().constData(), bytes.data()) != 1)
        return std::nullopt;
    if ((bytes[0] & 0xFE) == 0xFC || (bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80))
        return true;
    bool leadingZeros = true;
    for (int index = 0; index < 10; ++index)
        leadingZeros = leadingZeros && bytes[index] == 0;
    const bool mapped = leadingZeros && bytes[10] == 0xFF && bytes[11] == 0xFF;
    const bool compatible = leadingZeros && bytes[10] == 0 && bytes[11] == 0;
    if (!mapped && !compatible)
        return false;
    const std::uint32_t embedded = std::uint32_t(bytes[12]) << 24 | std::uint32_t(bytes[13]) << 16
        | std::uint32_t(bytes[14]) << 8 | std::uint32_t(bytes[15]);
    // ::1 is the compatible form of 0.0.0.1, inside 0.0.0.0/8, so it is local too.
    return isLocalIPv4(embedded);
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
