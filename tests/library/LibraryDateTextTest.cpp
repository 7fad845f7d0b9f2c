// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UILanguage.h"
#include "core/settings/SettingsKeys.h"
#include "library/LibraryDateText.h"
#include "library/RelativeDateText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

namespace qm {
namespace {

// The test process runs with TZ=UTC, so local time is UTC.
QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

// ICU puts narrow and ordinary no-break spaces where a line must not break;
// the expectations below write them as plain spaces.
QString plainSpaces(QString text)
{
    text.replace(QChar(0x202F), u' ');
    text.replace(QChar(0x00A0), u' ');
    return text;
}

// Plays a system set to another language for one test.
class SystemLocale {
public:
    // The destructor clears the override and does not bring back an earlier one, so two of these
    // should not be alive at once: the end of the inner one would leave the outer without effect.
    explicit SystemLocale(QLocale::Language language) { UILanguage::overrideSystemLocale(QLocale(language)); }
    ~SystemLocale() { UILanguage::overrideSystemLocale(std::nullopt); }
};

void setInterfaceLanguage(const char* raw)
{
    // The value stays after the test that wrote it. The other tests here pass their language to
    // the functions, so they do not depend on it.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(raw));
}

TEST(LibraryDateText, MediumDateWithShortTimeInEachLanguage)
{
    // The 42 seconds are there to be left out: the expected texts stop at the minutes.
    const QDateTime created = utc(2026, 12, 15, 10, 30, 42);
    const struct {
        const char* language;
        QString text;
    } cases[] = {
        {"en", QStringLiteral("Dec 15, 2026, 10:30 AM")},
        {"ru", QStringLiteral("15 дек. 2026 г., 10:30")},
        {"es", QStringLiteral("15 dic 2026, 10:30")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainSpaces(libraryDateText(created, QString::fromLatin1(c.language))), c.text) << c.language;
    EXPECT_EQ(libraryDateText(QDateTime(), QStringLiteral("en")), QString());
}

TEST(LibraryDateText, InterfaceLanguageChoosesTheLocaleAndSystemFollowsTheSystem)
{
    const QDateTime created = utc(2026, 12, 15, 10, 30);
    // German is not among the three languages tested: as the system's language it falls back to
    // English, and as the setting it gives way to the system's language, Spanish here.
    const struct {
        const char* setting;
        QLocale::Language system;
        const char* expected;
    } cases[] = {
        {"es", QLocale::English, "es"},     {"ru", QLocale::Spanish, "ru"},
        {"system", QLocale::Russian, "ru"}, {"system", QLocale::German, "en"},
        {"de", QLocale::Spanish, "es"}, // an unknown value counts as "system"
    };
    for (const auto& c : cases) {
        const SystemLocale system(c.system);
        setInterfaceLanguage(c.setting);
        const QString expectedLanguage = QString::fromLatin1(c.expected);
        // The expected text comes from the same function with the language given, so this checks
        // the choice of language alone and leaves the wording to the tests with literal texts.
        EXPECT_EQ(libraryDateText(created), libraryDateText(created, expectedLanguage)) << c.setting;
        EXPECT_EQ(relativeDateText(created.addSecs(-7200), created),
                  relativeDateText(created.addSecs(-7200), created, expectedLanguage))
            << c.setting;
    }
}

TEST(RelativeDateText, LargestCalendarUnitInWhichTheTimesDiffer)
{
    // Ten minutes past midnight, so that a short span can cross into the day before. Parts of a
    // unit are dropped: 10 days are 1 week, 40 days reach back to 5 November and are 1 month, and
    // 400 days reach 10 November 2025 and are 1 year.
    const QDateTime now = utc(2026, 12, 15, 0, 10);
    const struct {
        QDateTime date;
        const char* english;
    } cases[] = {
        {now.addSecs(-2 * 3600 - 1800), "2 hr. ago"}, // truncated, not rounded
        {now.addSecs(-30), "30 sec. ago"},
        {now.addSecs(-5 * 60 - 59), "5 min. ago"},
        {utc(2026, 12, 14, 23, 30), "40 min. ago"}, // across midnight, less than a day
        {now.addDays(-3), "3 days ago"},
        {now.addDays(-10), "1 wk. ago"},
        {now.addDays(-40), "1 mo. ago"},
        {now.addDays(-400), "1 yr. ago"},
        {now.addDays(1), "in 1 day"},
        {now.addMSecs(-400), "now"}, // not "in 0 sec.": a result made this second is not still to come
        {now, "now"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainSpaces(relativeDateText(c.date, now, QStringLiteral("en"))), QLatin1String(c.english))
            << c.english;

    const QDateTime twoHoursAgo = now.addSecs(-7200);
    EXPECT_EQ(plainSpaces(relativeDateText(twoHoursAgo, now, QStringLiteral("ru"))), QStringLiteral("2 ч назад"));
    EXPECT_EQ(plainSpaces(relativeDateText(twoHoursAgo, now, QStringLiteral("es"))), QStringLiteral("hace 2 h"));
    EXPECT_EQ(relativeDateText(now, now, QStringLiteral("ru")), QStringLiteral("сейчас"));
    EXPECT_EQ(relativeDateText(now, now, QStringLiteral("es")), QStringLiteral("ahora"));
    // An invalid date gives an empty text, as it does in libraryDateText, so a caller can show the
    // result without a check of its own.
    EXPECT_EQ(relativeDateText(QDateTime(), now, QStringLiteral("en")), QString());
}

} // namespace
} // namespace qm
