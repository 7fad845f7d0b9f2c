// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LocalizedDataSize.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

class LocalizedDataSizeTest : public ::testing::Test {
protected:
    void TearDown() override { language(u"en"_qs); }
    static void language(const QString& code) { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), code); }
};

// The pinned files and totals the first run, Models & Quality and Translate
// show, each read the same wherever it appears, and the edges where a figure
// would round up into the next unit.
TEST_F(LocalizedDataSizeTest, DecimalUnitsWholeUpToMegabytesAndOneDecimalFromGigabytes)
{
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {190'085'487, "190 MB"},   // Whisper Small's ggml file
        {574'041'195, "574 MB"},   // Whisper Large v3 Turbo's
        {670'619'706, "671 MB"},   // the fast engine's Parakeet v3 pack
        {3'456'789'012, "3.5 GB"}, // a package total
        {1'280'835'840, "1.3 GB"},
        {885'098, "885 kB"},
        {0, "0 bytes"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {-5, "0 bytes"},
        {999'499, "999 kB"},
        {999'500, "1 MB"},
        {999'499'999, "999 MB"},
        {999'500'000, "1.0 GB"},
        {999'949'999'999, "999.9 GB"},
        {999'950'000'000, "1.0 TB"},
        {2'000'398'934'016, "2.0 TB"},
    };
    language(u"en"_qs);
    for (const auto& c : cases)
        EXPECT_EQ(localizedDataSize(c.bytes).toStdString(), c.text) << c.bytes;
}

// The number follows the interface language's locale and the unit its words.
TEST_F(LocalizedDataSizeTest, NumberAndUnitInTheInterfaceLanguage)
{
    const struct {
        const char* language;
        const char* megabytes;
        const char* gigabytes;
        const char* bytes;
    } cases[] = {
        {"en", "190 MB", "3.5 GB", "2 bytes"},
        {"ru", "190 МБ", "3,5 ГБ", "2 байта"},
        {"es", "190 MB", "3,5 GB", "2 bytes"},
    };
    for (const auto& c : cases) {
        language(QString::fromLatin1(c.language));
        EXPECT_EQ(localizedDataSize(190'085'487).toStdString(), c.megabytes) << c.language;
        EXPECT_EQ(localizedDataSize(3'456'789'012).toStdString(), c.gigabytes) << c.language;
        EXPECT_EQ(localizedDataSize(2).toStdString(), c.bytes) << c.language;
    }
}

// Memory counts whole gibibytes, truncated, in the same unit word as the
// disk figures beside it: a Russian tile never reads "23 GB" next to "57,5 ГБ".
TEST_F(LocalizedDataSizeTest, MemoryInWholeGibibytesWithTheInterfaceLanguagesUnit)
{
    const struct {
        const char* language;
        quint64 bytes;
        const char* text;
    } cases[] = {
        {"en", 17'179'869'184ULL, "16 GB"},
        {"en", 17'179'869'183ULL, "15 GB"},
        {"ru", 24'696'061'952ULL, "23 ГБ"},
        {"es", 25'769'803'776ULL, "24 GB"},
        {"ru", 0, "0 ГБ"},
    };
    for (const auto& c : cases) {
        language(QString::fromLatin1(c.language));
        EXPECT_EQ(localizedMemorySize(c.bytes).toStdString(), c.text) << c.language << " " << c.bytes;
    }
}

} // namespace
} // namespace qm
