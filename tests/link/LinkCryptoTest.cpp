// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkCrypto.h"
#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/QMLinkCredential.h"
#include "link/QMLinkError.h"
#include "link/QMLinkMessage.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// QByteArray::fromHex skips characters that are not hex digits instead of failing, so a typo in a
// vector shows up as a shorter or shifted array, not as an error here.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// Builds a run of consecutive byte values, as the published vectors use for keys: counting(0x80,
// 32) gives 0x80 up to 0x9f.
QByteArray counting(int from, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out.append(char(from + i));
    return out;
}

// SHA-256 yields 32 bytes a block, so 42 bytes of output take a full block plus 10 bytes of a
// second one. Both vectors therefore exercise the chaining of blocks and the final cut.
TEST(LinkCrypto, HkdfMatchesTheRfc5869Vectors)
{
    // Test case 1 (basic) and test case 3 (empty salt and info).
    EXPECT_EQ(linkcrypto::hkdfSha256(hex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"), hex("000102030405060708090a0b0c"),
                                     hex("f0f1f2f3f4f5f6f7f8f9"), 42),
              hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"));
    EXPECT_EQ(linkcrypto::hkdfSha256(hex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"), QByteArray(), QByteArray(), 42),
              hex("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"));
}

TEST(LinkCrypto, ChaChaPolyMatchesTheRfc8439AeadVectorAndRefusesEveryChangedByte)
{
    const QByteArray key = counting(0x80, 32);
    const QByteArray nonce = hex("070000004041424344454647");
    const QByteArray aad = hex("50515253c0c1c2c3c4c5c6c7");
    const QByteArray plaintext = "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
                                 "future, sunscreen would be it.";
    // The first three pieces are the 114 bytes of ciphertext, as long as the plaintext. The last
    // piece is the 16-byte tag, which the sealed form carries at its end.
    const QByteArray expected = hex("d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fafb69"
                                    "da92728b1a71de0a9e060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad675"
                                    "945585808b4831d7bc3ff4def08e4b7a9de576d26586cec64b6116"
                                    "1ae10b594f09e26a7e902ecbd0600691");
    const QByteArray sealed = linkcrypto::chachaPolySeal(key, nonce, plaintext, aad);
    EXPECT_EQ(sealed, expected);
    EXPECT_EQ(linkcrypto::chachaPolyOpen(key, nonce, sealed, aad), plaintext);
    // The sealed text is 130 bytes long, so these offsets hit the first ciphertext byte, one in
    // the middle, the first tag byte (114) and the last tag byte (129).
    for (const qsizetype at : {qsizetype(0), qsizetype(57), sealed.size() - 16, sealed.size() - 1}) {
        QByteArray flipped = sealed;
        flipped[at] = char(flipped[at] ^ 0x01);
        EXPECT_FALSE(linkcrypto::chachaPolyOpen(key, nonce, flipped, aad)) << "byte " << at;
    }
    // The associated data is not part of the sealed bytes, yet the tag covers it, so opening with
    // one extra byte has to fail although the ciphertext is untouched.
    EXPECT_FALSE(linkcrypto::chachaPolyOpen(key, nonce, sealed, aad + "x"));
}

class LinkPackets : public ::testing::Test {
protected:
    // Must stay declared before the two keys: members are initialised in declaration order and
    // both keys are derived from it. GoogleTest builds a new fixture for each test, so no
    // credential is shared between tests.
    QMLinkCredential credential = QMLinkCredential::makeNew();
    // The flag names the sending side: false derives the key for packets from the phone, true the
    // key for packets from the computer.
    QByteArray phoneKey = linkcrypto::directionKey(credential, false);
    QByteArray computerKey = linkcrypto::directionKey(credential, true);
};

TEST_F(LinkPackets, AFlippedByteAnywhereInAPacketFailsToOpen)
{
    const QByteArray packet = linkcrypto::sealJson("{\"a\":1}", phoneKey);
    // Proves that the untouched packet opens; without this the refusals in the loop could pass for
    // an unrelated reason.
    ASSERT_EQ(linkcrypto::open(packet, phoneKey), QByteArray("{\"a\":1}"));
    // The packet is 35 bytes, 28 of overhead and 7 of JSON, so the loop also alters the nonce, not
    // just the ciphertext and the tag.
    for (qsizetype at = 0; at < packet.size(); ++at) {
        QByteArray flipped = packet;
        flipped[at] = char(flipped[at] ^ 0x80);
        EXPECT_FALSE(linkcrypto::open(flipped, phoneKey)) << "byte " << at;
    }
}

TEST_F(LinkPackets, KeysDependOnDirectionSecretCaseOfTheIdAndConnection)
{
    const QByteArray packet = linkcrypto::sealJson("{}", computerKey);
    EXPECT_FALSE(linkcrypto::open(packet, phoneKey)) << "a reflected packet of this computer's own";

    QMLinkCredential otherSecret = QMLinkCredential::makeNew();
    // With the id made equal, the secret is the one input left that differs between the two keys.
    otherSecret.id = credential.id;
    EXPECT_FALSE(linkcrypto::open(packet, linkcrypto::directionKey(otherSecret, true)));

    // The key is rebuilt here from plain HKDF to pin its recipe: the secret as input, the id's
    // upper-case text as salt, the direction label as info, 32 bytes out. A peer that salted with
    // the lower-case id would derive another key and could open nothing.
    const QByteArray lowerCaseSalt = linkjson::uuidText(credential.id).toLower().toUtf8();
    EXPECT_NE(linkcrypto::hkdfSha256(credential.secret, lowerCaseSalt, "qm-mac>phone", 32), computerKey);
    EXPECT_EQ(linkcrypto::hkdfSha256(credential.secret, lowerCaseSalt.toUpper(), "qm-mac>phone", 32), computerKey);

    // The optional third argument mixes a per-connection value into the derivation, so a packet
    // sealed under the key without it does not open under this one.
    const QByteArray connectionKey = linkcrypto::directionKey(credential, true, QByteArray(32, 'n'));
    EXPECT_NE(connectionKey, computerKey);
    EXPECT_FALSE(linkcrypto::open(packet, connectionKey));
}

TEST_F(LinkPackets, SealingDrawsAFreshNonceEveryTime)
{
    const QByteArray first = linkcrypto::sealJson("{}", phoneKey);
    const QByteArray second = linkcrypto::sealJson("{}", phoneKey);
    // Equal input under an equal key must still give different packets, since reusing a nonce with
    // ChaCha20-Poly1305 exposes the relation between plaintexts and breaks authentication.
    EXPECT_NE(first, second);
    EXPECT_EQ(linkcrypto::open(first, phoneKey), linkcrypto::open(second, phoneKey));
}

TEST_F(LinkPackets, ShortPacketsFailAndAnEmptySealedPlaintextOpensEmpty)
{
    // 27 bytes is one short of the smallest possible packet, a 12-byte nonce plus a 16-byte tag.
    EXPECT_FALSE(linkcrypto::open(QByteArray(27, 'x'), phoneKey));
    const QByteArray empty = linkcrypto::sealJson(QByteArray(), phoneKey);
    ASSERT_EQ(empty.size(), 28);
    // The comparison holds only for an optional that has a value, so an empty plaintext stays
    // distinct from a failed open, which returns no value.
    EXPECT_EQ(linkcrypto::open(empty, phoneKey), QByteArray());
}

TEST_F(LinkPackets, TheLargestJsonFillsTheLargestPacketAndOneByteMoreIsRefused)
{
    const QByteArray json(linkcrypto::largestJson, ' ');
    // The cap applies to the finished packet: 5600000 less 28 bytes of overhead leaves 5599972 for
    // the JSON.
    EXPECT_EQ(linkcrypto::sealJson(json, phoneKey).size(), 5600000);
    try {
        linkcrypto::sealJson(json + ' ', phoneKey);
        FAIL() << "one byte over the cap was sealed";
    } catch (const QMLinkError& error) {
        EXPECT_EQ(error.key(), QString::fromUtf8(linktext::tooLargeToSend));
        EXPECT_EQ(error.phoneText(), QStringLiteral("Материал слишком большой для отправки."));
    }
}

TEST_F(LinkPackets, SealingAMessageValidatesItFirst)
{
    const double now = linkjson::nowSinceReferenceDate();
    // 400 seconds is outside the 300-second freshness window, so the message has to be refused
    // before anything is sealed.
    QMLinkMessage message = QMLinkMessage::make(QMLinkMessage::Kind::hello, QUuid::createUuid(), now - 400);
    EXPECT_THROW(linkcrypto::seal(message, phoneKey, now), QMLinkError);
    // Only the date changes, so the success that follows shows that the date alone caused the
    // refusal.
    message.created = now;
    const auto opened = linkcrypto::open(linkcrypto::seal(message, phoneKey, now), phoneKey);
    ASSERT_TRUE(opened);
    EXPECT_EQ(QMLinkMessage::decode(*opened).id, message.id);
}

} // namespace
} // namespace qm
