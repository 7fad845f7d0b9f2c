// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Json.h"
#include "link/LinkCredentialStore.h"
#include "link/LinkTexts.h"
#include "link/QMLinkCredential.h"
#include "platform/InMemoryKeychain.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// A keychain whose reads fail, as without a secret service.
class UnreachableKeychain final : public Keychain {
public:
    // Each operation answers inside the call itself with a default-constructed Result. The failure
    // test below relies on that Result being taken as an error by load, save and remove alike.
    void read(const QString&, Completion done) override { done(Result{}); }
    void write(const QString&, const QString&, Completion done) override { done(Result{}); }
    void remove(const QString&, Completion done) override { done(Result{}); }
};

TEST(LinkCredential, ThePairingCodeHasItsFixedShape)
{
    const QMLinkCredential credential = QMLinkCredential::makeNew();
    const QString code = credential.pairingCode();
    // The length is the sum of the fixed parts: 4 for "QM1.", 36 for the UUID with its hyphens, 1
    // for the second dot and 44 for the Base64 of 32 secret bytes, so 4 + 36 + 1 + 44 = 85.
    EXPECT_EQ(code.size(), 85);
    EXPECT_TRUE(code.startsWith(QStringLiteral("QM1.")));
    // The search starts at 4 because the prefix has a dot of its own at index 3. The UUID fills 4
    // to 39, which puts the separator at 40 and the secret from 41 to the end.
    EXPECT_EQ(code.indexOf(QLatin1Char('.'), 4), 40);
    EXPECT_EQ(code.mid(4, 36), credential.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(QByteArray::fromBase64(code.mid(41).toLatin1()), credential.secret);
    EXPECT_NE(QMLinkCredential::makeNew().secret, credential.secret);
}

TEST(LinkCredential, JsonNeedsBothKeysAndA32ByteSecret)
{
    const QMLinkCredential credential = QMLinkCredential::makeNew();
    EXPECT_EQ(QMLinkCredential::fromJson(credential.toJson()), credential);
    const QString id = credential.id.toString(QUuid::WithoutBraces).toUpper();
    // One required key is missing in each of the first two objects. The third has both, but "AAAA"
    // decodes to 3 bytes, so it is the length check that has to refuse it.
    for (const QByteArray& broken : {QByteArray("{\"id\":\"" + id.toLatin1() + "\"}"),
                                     QByteArray("{\"secret\":\"" + credential.secret.toBase64() + "\"}"),
                                     QByteArray("{\"id\":\"" + id.toLatin1() + "\",\"secret\":\"AAAA\"}")})
        EXPECT_THROW(QMLinkCredential::fromJson(broken), json::JsonError) << broken.constData();
}

TEST(LinkCredentialStore, SavesLoadsAndRemovesTheOneItem)
{
    InMemoryKeychain keychain;
    LinkCredentialStore store(keychain);
    std::optional<QMLinkCredential> loaded;
    std::optional<QMLinkError> error;
    // The callbacks write to locals and the checks follow without pumping an event loop, so this
    // test depends on store and keychain completing before the call returns. A missing item is
    // reported as neither a credential nor an error.
    store.load([&](auto c, auto e) { loaded = c, error = e; });
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(error);

    const QMLinkCredential credential = QMLinkCredential::makeNew();
    store.save(credential, [&](auto e) { error = e; });
    EXPECT_FALSE(error);
    // Saving again over an existing item has to succeed just like the first save.
    store.save(credential, [&](auto e) { error = e; });
    EXPECT_EQ(keychain.stored(QStringLiteral("peer")), QString::fromUtf8(credential.toJson()));
    store.load([&](auto c, auto e) { loaded = c, error = e; });
    EXPECT_EQ(loaded, credential);

    store.remove([&](auto e) { error = e; });
    EXPECT_FALSE(error);
    EXPECT_FALSE(keychain.stored(QStringLiteral("peer")));
    store.remove([&](auto e) { error = e; });
    EXPECT_FALSE(error) << "removing a missing item counts as done";
}

TEST(LinkCredentialStore, FailuresCarryTheirOwnTextsAndADamagedItemStays)
{
    UnreachableKeychain unreachable;
    LinkCredentialStore store(unreachable);
    std::optional<QMLinkError> error;
    store.load([&](auto, auto e) { error = e; });
    // This has to be an ASSERT: the lines below dereference the optional, which is undefined
    // behaviour when it is empty.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->key(), QString::fromUtf8(linktext::keyOpenFailed));
    // The same variable is reused, but each operation expects a different key, so a value left
    // over from the previous call would fail the comparison.
    store.save(QMLinkCredential::makeNew(), [&](auto e) { error = e; });
    EXPECT_EQ(error->key(), QString::fromUtf8(linktext::keySaveFailed));
    store.remove([&](auto e) { error = e; });
    EXPECT_EQ(error->key(), QString::fromUtf8(linktext::keyDeleteFailed));

    InMemoryKeychain keychain;
    // Writing through the keychain bypasses the store, which could not produce this item: the JSON
    // parses, but the id is no UUID and the secret is missing.
    keychain.write(QStringLiteral("peer"), QStringLiteral("{\"id\":\"x\"}"), [](auto&) {});
    LinkCredentialStore damaged(keychain);
    damaged.load([&](auto, auto e) { error = e; });
    EXPECT_EQ(error->key(), QString::fromUtf8(linktext::keyDamaged));
    EXPECT_EQ(keychain.stored(QStringLiteral("peer")), QStringLiteral("{\"id\":\"x\"}"));
}

} // namespace
} // namespace qm
