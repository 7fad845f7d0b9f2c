// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file stays readable across versions: a defaults.json written
// before the settings were generated from one list loads with every value, and
// changing one setting rewrites no other key.

#include "support/TestPaths.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "core/settings/SettingsList.h"
#include "platform/FileUserDefaults.h"
#include "platform/InMemoryKeychain.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace qm {
namespace {

struct ListedSetting {
    const char* property;
    QString key;
    QJsonValue defaultValue;
};

template <typename T>
QJsonValue jsonOf(T value)
{
    if constexpr (std::is_same_v<T, const char16_t*>)
        return QString::fromUtf16(value);
    else
        return QJsonValue(value);
}

std::vector<ListedSetting> listedSettings()
{
#define QM_LISTED(Type, name, setter, key, defaultValue)                                                             \
    {#name, QStringLiteral(key), jsonOf<SettingKey<Type>::DefaultStorage>(defaultValue)},
    return {QM_SETTINGS_LIST(QM_LISTED, QM_LISTED)};
#undef QM_LISTED
}

QJsonObject readObject(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Whether a property read gives exactly the stored JSON value, type included.
bool sameValue(const QVariant& read, const QJsonValue& stored)
{
    if (stored.isString())
        return read.typeId() == QMetaType::QString && read.toString() == stored.toString();
    if (stored.isBool())
        return read.typeId() == QMetaType::Bool && read.toBool() == stored.toBool();
    if (read.typeId() == QMetaType::Double)
        return read.toDouble() == stored.toDouble();
    return read.typeId() == QMetaType::LongLong && read.toLongLong() == stored.toInteger();
}

// A value of the same type that differs from `current`: the default where it
// differs, else the text with something added.
QVariant otherValue(const ListedSetting& setting, const QJsonValue& current)
{
    if (setting.defaultValue != current)
        return setting.defaultValue.toVariant();
    return current.toString() + QStringLiteral("-changed");
}

class SettingsFileCompatibility : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QFile::copy(test::sourceDirectory() + QStringLiteral("/tests/fixtures/settings/defaults-before-list.json"),
                                path()));
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        fixture = readObject(path());
        defaults = std::make_unique<FileUserDefaults>(path());
        settings = std::make_unique<AppSettings>(*defaults, keychain);
    }

    QString path() const { return folder.filePath(QStringLiteral("defaults.json")); }
    QVariant property(const char* name) const { return settings->property(name); }

    QTemporaryDir folder;
    QJsonObject fixture;
    InMemoryKeychain keychain;
    std::unique_ptr<FileUserDefaults> defaults;
    std::unique_ptr<AppSettings> settings;
};

TEST_F(SettingsFileCompatibility, EveryListedValueOfAnEarlierFileReadsThroughItsProperty)
{
    // The file holds a value for each of the settings there were when it was
    // written; every one of them must still be listed under the same key.
    constexpr int settingsInTheFile = 101;
    int found = 0;
    for (const ListedSetting& setting : listedSettings()) {
        if (!fixture.contains(setting.key))
            continue; // a setting added since
        ++found;
        const QJsonValue stored = fixture.value(setting.key);
        // Every value is one the user chose; the one exception is the Ask
        // engine, which the store's start always sets back to the built-in one.
        if (setting.key != SettingsKeys::askEngineRaw.name()) {
            EXPECT_NE(stored, setting.defaultValue) << setting.property;
        }
        EXPECT_TRUE(sameValue(property(setting.property), stored))
            << setting.property << ": read " << property(setting.property).toString().toStdString();
    }
    EXPECT_EQ(found, settingsInTheFile) << "a setting's key changed: its stored value is lost";
    // Starting the store on the earlier file rewrote nothing in it.
    ASSERT_TRUE(defaults->flush());
    EXPECT_EQ(readObject(path()), fixture);
}

TEST_F(SettingsFileCompatibility, ChangingOneSettingLeavesEveryOtherStoredKeyAlone)
{
    QJsonObject expected = fixture;
    for (const ListedSetting& setting : listedSettings()) {
        const QVariant value = otherValue(setting, expected.value(setting.key));
        ASSERT_TRUE(settings->setProperty(setting.property, value)) << setting.property;
        expected.insert(setting.key, QJsonValue::fromVariant(value));
        ASSERT_TRUE(defaults->flush());
        ASSERT_EQ(readObject(path()), expected) << "after changing " << setting.property;
    }
}

} // namespace
} // namespace qm
