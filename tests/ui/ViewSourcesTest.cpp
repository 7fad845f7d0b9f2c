// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestPaths.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace qm {
namespace {

// The lines (1-based) of a QML text that declare a view's input untyped: any
// required `var` property, and any `var` property named as a model. A view
// model reaches a view as a required property of its own QML_ELEMENT type. A
// delegate's `modelData` (a row of a plain QML array, as the kit's gallery uses)
// is not a view model.
QList<int> untypedViewModelLines(const QString& qml)
{
    static const QRegularExpression declaration(QStringLiteral(R"(^\s*(required\s+)?property\s+var\s+(\w+))"));
    QList<int> lines;
    const QStringList text = qml.split(QLatin1Char('\n'));
    for (int i = 0; i < text.size(); ++i) {
        const QRegularExpressionMatch match = declaration.match(text[i]);
        if (!match.hasMatch())
            continue;
        const bool required = !match.captured(1).isEmpty();
        const QString name = match.captured(2);
        if (name == QLatin1String("modelData"))
            continue;
        if (required || name.endsWith(QLatin1String("Model")) || name == QLatin1String("model"))
            lines << i + 1;
    }
    return lines;
}

TEST(ViewSources, TheCheckFindsUntypedViewModelsOnly)
{
    const struct {
        const char* line;
        bool flagged;
    } cases[] = {
        {"    required property var rootModel", true},
        {"    required property var application", true},
        {"    property var viewModel", true},
        {"    property var model: null", true},
        {"    required property RootViewModel rootModel", false},
        {"    property var sheetWidth: null", false},
        {"    required property var modelData", false},
        {"    // property var rootModel in a comment", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString qml = QStringLiteral("Item {\n%1\n}\n").arg(QString::fromUtf8(c.line));
        EXPECT_EQ(untypedViewModelLines(qml), c.flagged ? QList<int>{2} : QList<int>{});
    }
}

TEST(ViewSources, NoViewDeclaresAnUntypedViewModel)
{
    QStringList offenders;
    int files = 0;
    for (const char* folder : {"/src", "/tests/ui/example"}) {
        QDirIterator it(test::sourceDirectory() + QLatin1String(folder), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            ++files;
            for (int line : untypedViewModelLines(QString::fromUtf8(file.readAll())))
                offenders << QStringLiteral("%1:%2").arg(file.fileName()).arg(line);
        }
    }
    EXPECT_GT(files, 0);
    EXPECT_THAT(offenders, ::testing::IsEmpty());
}

} // namespace
} // namespace qm
