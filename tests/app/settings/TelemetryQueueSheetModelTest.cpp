// SPDX-License-Identifier: GPL-3.0-or-later
#include "TelemetryQueueSheetModel.h"
#include "core/TechnicalRecordText.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/fakes/FakeTechnicalRecordControl.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qm {
namespace {

using Event = TechnicalRecordControl::Event;

// The 400 ms are there to be dropped: the expected lines end at 09:26:53Z. Fixing the time in UTC
// keeps them the same in any local time zone.
const QDateTime at = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53, 400), Qt::UTC);

// Numbers come before tags, each group sorted by key, so a=10 precedes b=2 although b is given
// first. Fractions are cut toward zero (2.9 gives 2, -1.5 gives -1). A plain cast of 1e30 or NaN
// to a 64-bit integer is undefined in C++, so these must come out as the largest value and 0.
TEST(TechnicalRecordText, EachLineIsTheTimeTheNameThenSortedNumbersAndTags)
{
    const struct {
        Event event;
        const char* line;
    } cases[] = {
        {{at, u"app.started"_qs, {}, {}}, "2026-03-14T09:26:53Z  app.started"},
        {{at, u"model.ready"_qs, {{u"b"_qs, 2.9}, {u"a"_qs, 10}}, {}}, "2026-03-14T09:26:53Z  model.ready a=10 b=2"},
        {{at, u"x"_qs, {{u"delta"_qs, -1.5}}, {}}, "2026-03-14T09:26:53Z  x delta=-1"},
        {{at, u"x"_qs, {{u"z"_qs, 1}}, {{u"b"_qs, u"two"_qs}, {u"a"_qs, u"one"_qs}}},
         "2026-03-14T09:26:53Z  x z=1 a=one b=two"},
        {{at, u"x"_qs, {{u"huge"_qs, 1e30}, {u"nan"_qs, std::nan("")}}, {}},
         "2026-03-14T09:26:53Z  x huge=9223372036854775807 nan=0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TechnicalRecordText::line(c.event), QString::fromUtf8(c.line));
}

// The sheet shows the record as it changes; "Delete these" is usable only
// while there is something to delete, and empties the record at once.
TEST(TelemetryQueueSheetModel, TheTextAndDeleteFollowTheRecord)
{
    auto record = std::make_shared<test::FakeTechnicalRecordControl>();
    TelemetryQueueSheetModel model(record);
    EXPECT_EQ(model.recordText(), u"Nothing recorded yet."_qs);
    EXPECT_FALSE(model.canDelete());
    // With nothing recorded, the call must not reach the control at all.
    model.deleteRecord();
    EXPECT_TRUE(record->calls().isEmpty());

    // Attached only now, so the count of 2 below is one signal for each add.
    QSignalSpy changed(&model, &TelemetryQueueSheetModel::changed);
    record->add({at, u"first"_qs, {}, {}});
    record->add({at.addSecs(1), u"second"_qs, {}, {}});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.recordText(), u"2026-03-14T09:26:53Z  first\n2026-03-14T09:26:54Z  second"_qs);
    EXPECT_TRUE(model.canDelete());

    // No event loop runs before the checks, so the text must be up to date when this returns.
    model.deleteRecord();
    EXPECT_EQ(record->calls(), QStringList{u"technicalRecord.clear"_qs});
    EXPECT_EQ(model.recordText(), u"Nothing recorded yet."_qs);
    EXPECT_FALSE(model.canDelete());

    // A model without a record reads like one whose record is empty.
    TelemetryQueueSheetModel without(nullptr);
    EXPECT_EQ(without.recordText(), u"Nothing recorded yet."_qs);
    EXPECT_FALSE(without.canDelete());
}

TEST(TelemetryQueueSheetModel, TheEmptyRecordIsLookedUp)
{
    // The standard defaults outlive this test, so English is put back once the text is read; other
    // tests compare English wording.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"es"_qs);
    TelemetryQueueSheetModel model(nullptr);
    const QString spanish = model.recordText();
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    EXPECT_NE(spanish, u"Nothing recorded yet."_qs);
    // An empty string would also differ from the English text.
    EXPECT_FALSE(spanish.isEmpty());
}

} // namespace
} // namespace qm
