// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InMemoryUserDefaults.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

using namespace qm;

namespace {

// Checks the in-memory settings store as its callers see it: typed reads of a stored JSON value,
// exact round trips, change notices and use from several threads. Each test builds its own store,
// so nothing carries over. Setters write a value and tell the observers; typed getters read it
// back as an optional, which is empty when the key is absent or holds another type.
const QString key = QStringLiteral("k");

// Which typed reads should find a value. Fields default to false, so a row names only the reads
// that succeed and the others are checked to come back empty.
struct Expected {
    bool string = false;
    bool boolean = false;
    bool integer = false;
    bool number = false;
    bool array = false;
    bool stringList = false;
    bool dictionary = false;
};

} // namespace

TEST(UserDefaultsTest, TypedReadOfAnotherTypeReadsAsAbsent)
{
    struct Case {
        const char* label;
        QJsonValue stored;
        Expected present;
    };
    // A whole number reads as integer and as number even when stored as the double 7.0, while 7.5
    // is a number only. A list counts as a list of texts if no element is anything else, which
    // holds for an empty list too. A stored null is there for contains but absent for the typed
    // reads.
    const std::vector<Case> cases = {
        {"text", QJsonValue(QStringLiteral("7")), {.string = true}},
        {"empty text", QJsonValue(QString()), {.string = true}},
        {"boolean", QJsonValue(true), {.boolean = true}},
        {"integer", QJsonValue(qint64(7)), {.integer = true, .number = true}},
        {"whole double", QJsonValue(7.0), {.integer = true, .number = true}},
        {"fractional double", QJsonValue(7.5), {.number = true}},
        {"list of texts", QJsonArray{QStringLiteral("a"), QStringLiteral("b")}, {.array = true, .stringList = true}},
        {"mixed list", QJsonArray{QStringLiteral("a"), 1}, {.array = true}},
        {"empty list", QJsonArray{}, {.array = true, .stringList = true}},
        {"dictionary", QJsonObject{{QStringLiteral("a"), 1}}, {.dictionary = true}},
        {"null", QJsonValue(QJsonValue::Null), {}},
    };
    for (const Case& c : cases) {
        InMemoryUserDefaults defaults;
        defaults.setValue(key, c.stored);
        EXPECT_TRUE(defaults.contains(key)) << c.label;
        EXPECT_EQ(defaults.string(key).has_value(), c.present.string) << c.label;
        EXPECT_EQ(defaults.boolean(key).has_value(), c.present.boolean) << c.label;
        EXPECT_EQ(defaults.integer(key).has_value(), c.present.integer) << c.label;
        EXPECT_EQ(defaults.number(key).has_value(), c.present.number) << c.label;
        EXPECT_EQ(defaults.array(key).has_value(), c.present.array) << c.label;
        EXPECT_EQ(defaults.stringList(key).has_value(), c.present.stringList) << c.label;
        EXPECT_EQ(defaults.dictionary(key).has_value(), c.present.dictionary) << c.label;
    }

    InMemoryUserDefaults empty;
    EXPECT_FALSE(empty.contains(key));
    EXPECT_FALSE(empty.string(key));
    EXPECT_FALSE(empty.integer(key));
}

TEST(UserDefaultsTest, ValuesReadBackExactly)
{
    InMemoryUserDefaults defaults;
    defaults.setInteger(QStringLiteral("big"), 9'007'199'254'740'993LL); // 2^53 + 1: not a double
    defaults.setInteger(QStringLiteral("min"), std::numeric_limits<qint64>::min());
    defaults.setString(QStringLiteral("text"), QStringLiteral("Привет"));
    defaults.setBoolean(QStringLiteral("flag"), false);
    defaults.setNumber(QStringLiteral("ratio"), 0.1);

    // Passed through a double, this value would come back as 9007199254740992.
    EXPECT_EQ(defaults.integer(QStringLiteral("big")), 9'007'199'254'740'993LL);
    EXPECT_EQ(defaults.integer(QStringLiteral("min")), std::numeric_limits<qint64>::min());
    EXPECT_EQ(defaults.string(QStringLiteral("text")), QStringLiteral("Привет"));
    // The comparison is with an optional, so a stored false must be found as false; an absent
    // value would fail.
    EXPECT_EQ(defaults.boolean(QStringLiteral("flag")), false);
    EXPECT_EQ(defaults.number(QStringLiteral("ratio")), 0.1);
    // Keys are expected in sorted order, not in the order they were set.
    EXPECT_EQ(defaults.keys(), (QStringList{QStringLiteral("big"), QStringLiteral("flag"), QStringLiteral("min"),
                                            QStringLiteral("ratio"), QStringLiteral("text")}));

    defaults.remove(QStringLiteral("text"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("text")));
}

TEST(UserDefaultsTest, ObserversHearEveryChangeUntilRemoved)
{
    InMemoryUserDefaults defaults;
    QStringList heard;
    QStringList heardBySecond;
    // The returned id is what removeObserver takes. The second observer stays, to show that
    // removing one does not silence the other.
    const int first = defaults.addObserver([&](const QString& changed) { heard << changed; });
    defaults.addObserver([&](const QString& changed) { heardBySecond << changed; });

    defaults.setString(QStringLiteral("a"), QStringLiteral("1"));
    defaults.remove(QStringLiteral("a"));
    defaults.remove(QStringLiteral("never-set")); // nothing removed, nothing to tell
    defaults.removeObserver(first);
    defaults.setBoolean(QStringLiteral("b"), true);

    EXPECT_EQ(heard, (QStringList{QStringLiteral("a"), QStringLiteral("a")}));
    EXPECT_EQ(heardBySecond, (QStringList{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(UserDefaultsTest, ObserverMayReadAndWriteTheStore)
{
    // Observers run without the store's locks held, so they can use it.
    InMemoryUserDefaults defaults;
    // The write to "copy" notifies this observer again from inside its own call. The test on the
    // key ends the recursion: "source" leads to "copy", and "copy" leads to nothing.
    defaults.addObserver([&](const QString& changed) {
        if (changed == u"source")
            defaults.setString(QStringLiteral("copy"), defaults.string(QStringLiteral("source")).value_or(QString()));
    });
    defaults.setString(QStringLiteral("source"), QStringLiteral("value"));
    EXPECT_EQ(defaults.string(QStringLiteral("copy")), QStringLiteral("value"));
}

TEST(UserDefaultsTest, ConcurrentWritersAndReadersLoseNothing)
{
    InMemoryUserDefaults defaults;
    // Atomic because notices for writes made on several threads may arrive at the same time.
    std::atomic<int> notifications{0};
    defaults.addObserver([&](const QString&) { ++notifications; });
    constexpr int writers = 6;
    constexpr int perWriter = 200;
    {
        // The threads join when the vector is destroyed at the closing brace, so the totals below
        // are read after the last write. The store and the counter are declared outside the block
        // and outlive the threads.
        std::vector<std::jthread> threads;
        for (int w = 0; w < writers; ++w) {
            // The writer's number is captured by value, as the loop changes it while threads run.
            // It also keeps the keys distinct: w3.7 holds 3007 and no write replaces another, so
            // keys and notices must both total 6 * 200 = 1200.
            threads.emplace_back([&defaults, w] {
                for (int i = 0; i < perWriter; ++i)
                    defaults.setInteger(QStringLiteral("w%1.%2").arg(w).arg(i), qint64(w) * 1000 + i);
            });
        }
        threads.emplace_back([&defaults] {
            for (int i = 0; i < 2000; ++i) {
                // Goes over the first writer's 200 keys ten times while they are being written. A
                // key may still be absent, but a value that is found must be the right one: w0.57
                // can only hold 57.
                const auto value = defaults.integer(QStringLiteral("w0.%1").arg(i % perWriter));
                ASSERT_TRUE(!value || *value == i % perWriter);
            }
        });
    }
    EXPECT_EQ(defaults.keys().size(), writers * perWriter);
    EXPECT_EQ(notifications.load(), writers * perWriter);
    // Spot-checks the last value of each writer, such as 5199 under w5.199.
    for (int w = 0; w < writers; ++w)
        EXPECT_EQ(defaults.integer(QStringLiteral("w%1.%2").arg(w).arg(perWriter - 1)), qint64(w) * 1000 + perWriter - 1);
}
