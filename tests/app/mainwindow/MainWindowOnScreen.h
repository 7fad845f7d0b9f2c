// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MainWindowModel.h"
#include "MainWindowModule.h"
#include "app/sections/SectionWiring.h"
#include "harness/ViewHarness.h"

#include "support/TemporaryHome.h"

#include <QFile>
#include <QSize>

#include <gtest/gtest.h>

namespace qm::test {

// Writes `content` to the file `name` in the test's home; its path.
inline QString homeFile(const QString& name, const QByteArray& content)
{
    const QString path = TemporaryHome::current().path() + u'/' + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

// Registers every section of `window` and shows its view in the harness at
// `size`, settled: the window as a person meets it. The view's root item, or
// none when it did not load.
inline QQuickItem* showMainWindow(ViewHarness& harness, MainWindowModel& window, QSize size)
{
    registerSections(window);
    MainWindowModule::prepareEngine(harness.engine());
    harness.window().resize(size);
    QQuickItem* root = harness.load(QStringLiteral("MainWindowView"), {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}},
                                    {QStringLiteral("Quillmarsh.MainWindow"), QStringLiteral("Quillmarsh.Ui")});
    if (root != nullptr)
        harness.settle();
    return root;
}

} // namespace qm::test
