// SPDX-License-Identifier: GPL-3.0-or-later
// Every type named after another platform's technology is listed in
// docs/names.md, which says what runs behind it on Linux: a reader who meets
// `MLXEngine` learns there that it is llama.cpp.
#include "layering/CodeOnly.h"
#include "layering/CppSources.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace qm::test {
namespace {

// The words of other platforms' technologies the tree's type names carry, each
// as a piece of a camel-case name ("Mac" is not "Machine").
const QRegularExpression& platformWord()
{
    static const QRegularExpression word(QStringLiteral(
        "(Apple|Mac|MLX|iPhone|IPhone|iOS|CoreML|FoundationModels|Metal|AppKit|Siri|Spotlight|MenuBar|Keychain)"
        "(?![a-z])"));
    return word;
}

// Types that carry such a word and need no line of their own, each with why.
const QSet<QString>& exempt()
{
    static const QSet<QString> names{
        // A keychain in memory that stands in for the Secret Service in tests;
        // nothing of another platform runs behind it.
        QStringLiteral("InMemoryKeychain"),
    };
    return names;
}

// The classes and structs a C++ text declares or defines whose name carries a
// platform word; comments and literals do not count.
QStringList platformTypes(const QString& source)
{
    static const QRegularExpression declaration(QStringLiteral(R"(\b(?:class|struct)\s+([A-Za-z_]\w*))"));
    QStringList names;
    auto it = declaration.globalMatch(codeOnly(source));
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (platformWord().match(name).hasMatch() && !exempt().contains(name) && !names.contains(name))
            names << name;
    }
    return names;
}

// The names of `types` that `doc` does not show as code (`Name`).
QStringList missingFrom(const QString& doc, const QStringList& types)
{
    QStringList missing;
    for (const QString& name : types) {
        if (!doc.contains(u'`' + name + u'`'))
            missing << name;
    }
    return missing;
}

TEST(PlatformNames, TheScanFindsPlatformTypesInCodeOnly)
{
    const struct {
        const char* source;
        QStringList found;
    } cases[] = {
        {"class MLXEngine {};", {QStringLiteral("MLXEngine")}},
        {"struct MLXEngine::Core : Base {};", {QStringLiteral("MLXEngine")}},
        {"class iPhoneCompanion;\nclass iPhoneCompanion final {};", {QStringLiteral("iPhoneCompanion")}},
        {"class MacHardwareScanError : public std::runtime_error {};", {QStringLiteral("MacHardwareScanError")}},
        {"enum class MenuBarIcon { idle };", {QStringLiteral("MenuBarIcon")}},
        {"struct FoundationModelsCleanup { static QString cleanUp(); };", {QStringLiteral("FoundationModelsCleanup")}},
        {"class MachineProfile {}; struct Macro {}; class Applesauce {};", {}},
        {"class InMemoryKeychain : public Keychain {};", {}},
        {"// class AppleThing {};\nconst char* text = \"struct MLXThing\";", {}},
        {"template <class T> struct Holder {}; int reservedMetalBytes = 0;", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(platformTypes(QString::fromUtf8(c.source)).join(u' ').toStdString(), c.found.join(u' ').toStdString());
    }
}

TEST(PlatformNames, ANameTheDocDoesNotShowAsCodeIsMissing)
{
    const QString doc = QStringLiteral("| `MLXEngine` (`MLXError`) | src/llm | llama.cpp | yes |\n"
                                       "The MLXOutputLimitError is named in prose only.\n");
    const QStringList missing = missingFrom(doc, {QStringLiteral("MLXEngine"), QStringLiteral("MLXError"),
                                                  QStringLiteral("MLXOutputLimitError"), QStringLiteral("MLXEng")});
    EXPECT_EQ(missing.join(u' ').toStdString(), "MLXOutputLimitError MLXEng");
}

TEST(PlatformNames, EveryPlatformTypeInTheSourceIsInTheNamesDoc)
{
    QFile docFile(sourceDirectory() + QStringLiteral("/docs/names.md"));
    ASSERT_TRUE(docFile.open(QIODevice::ReadOnly)) << docFile.fileName().toStdString();
    const QString doc = QString::fromUtf8(docFile.readAll());

    QStringList types;
    QStringList missing;
    const QStringList unreadable = eachCppSource(QStringLiteral("src"), [&](const QString& path, const QString& text) {
        const QStringList found = platformTypes(text);
        types << found;
        for (const QString& name : missingFrom(doc, found))
            missing << QStringLiteral("%1 (%2)").arg(name, path);
    });
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u", ").toStdString();
    // The scan sees the tree: the engine every other row leans on is there.
    EXPECT_TRUE(types.contains(QStringLiteral("MLXEngine")));
    EXPECT_TRUE(missing.isEmpty()) << "not in docs/names.md: " << missing.join(u", ").toStdString();
}

} // namespace
} // namespace qm::test
