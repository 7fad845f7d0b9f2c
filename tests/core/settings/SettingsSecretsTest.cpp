// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsTestSupport.h"

#include "core/settings/SettingsKeys.h"
#include "platform/DamagedDefaultsCopy.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::DeferredKeychain;
using test::SettingsFixture;

// Follows the API keys for web search and deep search from a legacy copy in the defaults, or from
// a setter, into the keychain and back out through the getters. Tests that apply to both keys run
// over one table of accounts, getters and setters. The fixture's in-memory keychain answers at
// once, so results are checked right after the call; DeferredKeychain holds its operations until
// the test completes them, which makes their order visible. The getters give what the keychain
// holds, not what was asked for, and a failed write shows up in keychainError.
const QString braveAccount = QStringLiteral("brave-api-key");
// Both names must equal the accounts that the settings use, because the tests read and write the
// keychain directly under them.
const QString deepAccount = QStringLiteral("deepsearch-api-key");

// One row for each secret, so a test body can serve both. The getter and setter are member
// pointers, and .* needs the object itself, which is why the tests dereference the settings
// pointer first.
struct SecretCase {
    const char* name;
    const char* legacyKey;
    QString account;
    QString (AppSettings::*get)() const;
    void (AppSettings::*set)(const QString&, AppSettings::SaveCompletion);
    // The name used in the log line of a failed write, which differs from the name shown in test
    // traces.
    const char* logName;
};

// The setters are overloaded, and qOverload names the form that takes a completion. A new secret
// needs a row here to be covered by the table tests.
const SecretCase secretCases[] = {
    {"web search", "web.braveAPIKey", braveAccount, &AppSettings::braveSearchAPIKey,
     qOverload<const QString&, AppSettings::SaveCompletion>(&AppSettings::setBraveSearchAPIKey), "Brave"},
    {"deep search", "deepsearch.apiKey", deepAccount, &AppSettings::deepSearchAPIKey,
     qOverload<const QString&, AppSettings::SaveCompletion>(&AppSettings::setDeepSearchAPIKey), "DeepSearch"},
};

TEST(SettingsSecrets, ALegacyCopyMovesIntoTheKeychainAndLeavesTheDefaults)
{
    for (const SecretCase& c : secretCases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        f.defaults.setString(QString::fromLatin1(c.legacyKey), QStringLiteral("sk-legacy-123"));
        auto settings = f.start();
        EXPECT_EQ(((*settings).*c.get)(), u"sk-legacy-123");
        EXPECT_EQ(f.keychain.stored(c.account), QStringLiteral("sk-legacy-123"));
        EXPECT_FALSE(f.defaults.contains(QString::fromLatin1(c.legacyKey)));
        EXPECT_TRUE(settings->keychainError().isEmpty());
    }
}

// Neither value can serve as a key, so nothing is written to the keychain and the stored value
// keeps its content and type.
TEST(SettingsSecrets, AnEmptyOrMistypedLegacyCopyIsLeftAlone)
{
    for (const QJsonValue& legacy : {QJsonValue(QString()), QJsonValue(qint64(42))}) {
        SettingsFixture f;
        f.defaults.setValue(QStringLiteral("web.braveAPIKey"), legacy);
        auto settings = f.start();
        EXPECT_EQ(f.raw("web.braveAPIKey"), legacy);
        EXPECT_EQ(f.keychain.writeCount(), 0);
        EXPECT_TRUE(settings->braveSearchAPIKey().isEmpty());
    }
}

// The legacy copy may be removed only once the keychain write has succeeded; otherwise a failed
// write would lose the key for good.
TEST(SettingsSecrets, AFailedMoveKeepsTheLegacyCopyForTheNextStartAndIsReported)
{
    for (const SecretCase& c : secretCases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        f.defaults.setString(QString::fromLatin1(c.legacyKey), QStringLiteral("sk-moving-777"));
        f.keychain.failWritesWith(-25308);
        auto settings = f.start();
        EXPECT_TRUE(((*settings).*c.get)().isEmpty()) << "the keychain does not hold it";
        EXPECT_EQ(f.raw(c.legacyKey), QJsonValue(QStringLiteral("sk-moving-777")));
        EXPECT_FALSE(settings->keychainError().isEmpty());

        // The next start, with a working keychain, completes the move.
        settings.reset();
        // Zero lets writes succeed again. The old settings were destroyed before this, as a plain
        // assignment would build the new ones while the old were still alive.
        f.keychain.failWritesWith(0);
        settings = f.start();
        EXPECT_EQ(((*settings).*c.get)(), u"sk-moving-777");
        EXPECT_FALSE(f.defaults.contains(QString::fromLatin1(c.legacyKey)));
    }
}

TEST(SettingsSecrets, SecretsLoadFromTheKeychainAtStart)
{
    SettingsFixture f;
    // Written before start(), because the settings load their keys at startup. The empty braces
    // stand for no completion.
    f.keychain.write(braveAccount, QStringLiteral("brave-abc"), {});
    f.keychain.write(deepAccount, QStringLiteral("deep-xyz"), {});
    auto settings = f.start();
    EXPECT_EQ(settings->braveSearchAPIKey(), u"brave-abc");
    EXPECT_EQ(settings->deepSearchAPIKey(), u"deep-xyz");
}

TEST(SettingsSecrets, SettingAndClearingASecret)
{
    for (const SecretCase& c : secretCases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        auto settings = f.start();
        // Empty until the completion runs, so comparing it with true fails both for a reported
        // failure and for a completion that was not called.
        std::optional<bool> saved;
        ((*settings).*c.set)(QStringLiteral("new-key"), [&](bool ok) { saved = ok; });
        EXPECT_EQ(saved, true);
        EXPECT_EQ(f.keychain.stored(c.account), QStringLiteral("new-key"));
        EXPECT_EQ(((*settings).*c.get)(), u"new-key");

        // Emptied again, or the true left by the first save would satisfy the next check.
        saved.reset();
        ((*settings).*c.set)(QString(), [&](bool ok) { saved = ok; });
        EXPECT_EQ(saved, true);
        // Setting an empty text removes the item from the keychain instead of storing an empty
        // one.
        EXPECT_FALSE(f.keychain.stored(c.account));

        // Clearing a key that is not there is no error.
        saved.reset();
        ((*settings).*c.set)(QString(), [&](bool ok) { saved = ok; });
        EXPECT_EQ(saved, true);

        settings.reset();
        // A new start reads the keychain afresh, which shows that the cleared key does not come
        // back.
        settings = f.start();
        EXPECT_TRUE(((*settings).*c.get)().isEmpty());
    }
}

TEST(SettingsSecrets, AFailedSaveKeepsWhatTheKeychainHoldsAndReportsIt)
{
    for (const SecretCase& c : secretCases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        f.keychain.write(c.account, QStringLiteral("old-key"), {});
        auto settings = f.start();
        QSignalSpy errorChanged(settings.get(), &AppSettings::keychainErrorChanged);

        f.keychain.failWritesWith(-61);
        std::optional<bool> saved;
        ((*settings).*c.set)(QStringLiteral("sk-never-logged-999"), [&](bool ok) { saved = ok; });
        EXPECT_EQ(saved, false);
        // The new value was not stored, so the getter stays with the old key. Giving out the
        // rejected one would hide that it is gone after a restart.
        EXPECT_EQ(((*settings).*c.get)(), u"old-key");
        EXPECT_EQ(f.keychain.stored(c.account), QStringLiteral("old-key"));
        EXPECT_FALSE(settings->keychainError().isEmpty());
        EXPECT_EQ(errorChanged.count(), 1);

        // Clearing fails the same way: the key is still there, so it still reads.
        ((*settings).*c.set)(QString(), [&](bool ok) { saved = ok; });
        EXPECT_EQ(saved, false);
        EXPECT_EQ(((*settings).*c.get)(), u"old-key");

        f.keychain.failWritesWith(0);
        ((*settings).*c.set)(QStringLiteral("good-key"), {});
        EXPECT_EQ(((*settings).*c.get)(), u"good-key");
        // A successful save of the same secret clears its error.
        EXPECT_TRUE(settings->keychainError().isEmpty());

        const QString log = test::loggedText();
        // The log line names the secret and the status code, which is enough to trace a failure.
        // The check after it makes sure that the rejected key itself was not written out.
        EXPECT_TRUE(log.contains(QStringLiteral("AppSettings: keychain write for %1 key failed (-61)")
                                     .arg(QLatin1String(c.logName))))
            << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("sk-never-logged-999")));
    }
}

// Errors belong to their own secret: storing the deep search key must not hide that the web search
// key failed to save.
TEST(SettingsSecrets, OneSecretsFailureIsNotClearedByTheOthersSuccess)
{
    SettingsFixture f;
    auto settings = f.start();
    f.keychain.failWritesWith(5);
    settings->setBraveSearchAPIKey(QStringLiteral("a"));
    const QString error = settings->keychainError();
    EXPECT_FALSE(error.isEmpty());
    f.keychain.failWritesWith(0);
    settings->setDeepSearchAPIKey(QStringLiteral("b"));
    EXPECT_EQ(settings->keychainError(), error);
}

TEST(SettingsSecrets, SavesRunInOrderAndPublishOnlyWhatTheKeychainHolds)
{
    InMemoryUserDefaults defaults;
    DeferredKeychain keychain;
    AppSettings settings(defaults, keychain);
    // Finishes the startup loads first, so that the pending operations counted below are the
    // saves.
    keychain.completeAll(); // the loads at start: nothing stored

    QSignalSpy changed(&settings, &AppSettings::braveSearchAPIKeyChanged);
    settings.setBraveSearchAPIKey(QStringLiteral("first"));
    settings.setBraveSearchAPIKey(QStringLiteral("second"));
    EXPECT_TRUE(settings.braveSearchAPIKey().isEmpty()) << "nothing is stored yet";
    // ASSERT stops the test here, since next() needs a pending operation to look at.
    ASSERT_EQ(keychain.pending(), 1u) << "one keychain operation at a time";
    EXPECT_EQ(keychain.next().secret, u"first");

    keychain.completeNext();
    EXPECT_EQ(settings.braveSearchAPIKey(), u"first");
    ASSERT_EQ(keychain.pending(), 1u);
    EXPECT_EQ(keychain.next().secret, u"second");
    // Fails the second save. The getter must stay with "first", which the keychain still holds.
    keychain.completeNext(-1);
    EXPECT_EQ(settings.braveSearchAPIKey(), u"first");
    EXPECT_EQ(keychain.items.value(braveAccount), u"first");
    // The one signal comes from the first save; queueing a save or failing one changes nothing
    // that the getter gives.
    EXPECT_EQ(changed.count(), 1);
}

TEST(SettingsSecrets, TheLoadWaitsForTheLegacyMove)
{
    InMemoryUserDefaults defaults;
    defaults.setString(QStringLiteral("deepsearch.apiKey"), QStringLiteral("legacy-deep"));
    DeferredKeychain keychain;
    AppSettings settings(defaults, keychain);

    // Brave: load only. Deep search: the move's write, then the load.
    std::vector<DeferredKeychain::Call::Kind> order;
    // Completing one operation can queue the next, so the loop runs until nothing is pending and
    // records the kinds as they come.
    while (keychain.pending() > 0) {
        order.push_back(keychain.next().kind);
        keychain.completeNext();
    }
    using K = DeferredKeychain::Call::Kind;
    // Were the deep search load to run before the move's write, it would find nothing and the
    // getter would be empty although the key had just been stored.
    EXPECT_EQ(order, (std::vector<K>{K::Read, K::Write, K::Read}));
    EXPECT_EQ(settings.deepSearchAPIKey(), u"legacy-deep");
    EXPECT_FALSE(defaults.contains(QStringLiteral("deepsearch.apiKey")));
}

// Uses the standard defaults and their file on disk, because the in-memory store could not show
// what ends up in the file.
TEST(SettingsSecrets, NoSecretReachesTheDefaultsFileOrTheLog)
{
    UserDefaults& standard = UserDefaults::standard();
    standard.setString(QStringLiteral("web.braveAPIKey"), QStringLiteral("brave-secret-5150"));
    standard.setString(QStringLiteral("deepsearch.apiKey"), QStringLiteral("deep-secret-8080"));
    InMemoryKeychain keychain;
    {
        // The inner scope destroys the settings before the flush, so the file is read after their
        // last write.
        AppSettings settings(standard, keychain);
        settings.setDeepSearchAPIKey(QStringLiteral("deep-secret-typed-4242"));
        settings.setBraveSearchAPIKey(QStringLiteral("brave-secret-typed-1234"));
        EXPECT_EQ(settings.deepSearchAPIKey(), u"deep-secret-typed-4242");
    }
    ASSERT_TRUE(standard.flush());
    QFile file(UserDefaults::standardFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    const QString log = test::loggedText();
    // Covers the legacy values that were moved and the values set afterwards, in the file and in
    // the log.
    for (const char* secret : {"brave-secret-5150", "deep-secret-8080", "deep-secret-typed-4242",
                               "brave-secret-typed-1234"}) {
        EXPECT_FALSE(stored.contains(secret)) << secret;
        EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret;
    }
    EXPECT_FALSE(stored.contains("apiKey"));
    // A check of its own, because the search is case-sensitive: "braveAPIKey" does not contain
    // "apiKey".
    EXPECT_FALSE(stored.contains("braveAPIKey"));
}

// The copy of a damaged defaults file drops the values of the keys the
// platform knows as secrets: they must be the keys the legacy copies use.
TEST(SettingsSecrets, ADamagedFilesCopyDropsTheLegacyCopiesKeys)
{
    // Both sides spell the key names on their own, so renaming one without the other fails here.
    // EXPECT_STREQ compares the characters, not the pointers.
    EXPECT_STREQ(SettingsKeys::legacyBraveAPIKey.rawName(), DamagedDefaultsCopy::legacyBraveAPIKey);
    EXPECT_STREQ(SettingsKeys::legacyDeepSearchAPIKey.rawName(), DamagedDefaultsCopy::legacyDeepSearchAPIKey);
}

} // namespace
} // namespace qm
