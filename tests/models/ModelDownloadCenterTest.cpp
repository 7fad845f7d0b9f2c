// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelDownloadCenter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

ModelDownloadCenter::Item item(const QString& id, const QString& note = {})
{
    return ModelDownloadCenter::Item{id, id + u" model"_qs, std::nullopt, note, u"/models/"_qs + id, {}};
}

QStringList ids(const ModelDownloadCenter& center)
{
    QStringList out;
    for (const auto& entry : center.items())
        out.append(entry.id);
    return out;
}

TEST(ModelDownloadCenterTest, ItemsKeepTheirOrderAndRemovalTakesEveryItemOfAnId)
{
    ModelDownloadCenter center;
    QSignalSpy changed(&center, &ModelDownloadCenter::itemsChanged);
    center.append(item(u"a"_qs));
    center.append(item(u"b"_qs));
    center.append(item(u"a"_qs));
    EXPECT_EQ(ids(center), (QStringList{u"a"_qs, u"b"_qs, u"a"_qs}));
    center.removeAll(u"a"_qs);
    EXPECT_EQ(ids(center), QStringList{u"b"_qs});
    center.removeAll(u"missing"_qs);
    EXPECT_EQ(changed.count(), 4);
}

TEST(ModelDownloadCenterTest, UpdateChangesTheFirstItemAndKeepsItsNoteWhenTheNewOneIsEmpty)
{
    ModelDownloadCenter center;
    center.append(item(u"a"_qs, u"first"_qs));
    center.append(item(u"a"_qs, u"second"_qs));

    center.update(u"a"_qs, 0.25, QString());
    EXPECT_EQ(center.items()[0].fraction, 0.25);
    EXPECT_EQ(center.items()[0].note, u"first"_qs);
    EXPECT_FALSE(center.items()[1].fraction.has_value());

    center.update(u"a"_qs, std::nullopt, u"verifying"_qs);
    EXPECT_FALSE(center.items()[0].fraction.has_value());
    EXPECT_EQ(center.items()[0].note, u"verifying"_qs);

    QSignalSpy changed(&center, &ModelDownloadCenter::itemsChanged);
    center.update(u"missing"_qs, 1.0, u"x"_qs);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(center.items().size(), 2);
}

} // namespace
} // namespace qm
