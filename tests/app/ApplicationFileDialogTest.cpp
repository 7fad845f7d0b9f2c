// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/ApplicationFileDialog.h"
#include "app/sections/DialogResearchFilePanel.h"
#include "core/settings/SettingsKeys.h"
#include "platform/StandardFolders.h"
#include "platform/UserDefaults.h"
#include "research/view/FileResearchOpenPanel.h"

#include <QDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The application's file dialogs (open and save alike) start in the user's
// Documents folder, or the home folder where there is none, never in the
// folder the program was started from.
TEST(ApplicationFileDialog, DialogsStartInTheUsersFolderNotTheStartingOne)
{
    const QString documents = StandardFolders::documents();
    QDir(documents).removeRecursively();
    EXPECT_EQ(userStartFolder(), QDir::homePath());
    ASSERT_TRUE(QDir().mkpath(documents));
    EXPECT_EQ(userStartFolder(), documents);
    EXPECT_NE(userStartFolder(), QDir::currentPath());
}

// The research workspace asks in the same dialog: in the user's folder, with
// its buttons in the interface language, Save for an export (with the proposed
// name) and Open for an import, several files only for documents.
TEST(ApplicationFileDialog, TheResearchWorkspaceAsksInTheUsersFolderInTheInterfaceLanguage)
{
    ASSERT_TRUE(QDir().mkpath(StandardFolders::documents()));
    struct Case {
        const char* language;
        const char* open;
        const char* save;
        const char* cancel;
        const char* exportTitle;
    };
    const Case cases[] = {{"en", "Open", "Save", "Cancel", "Export research"},
                          {"ru", "Открыть", "Сохранить", "Отмена", "Экспорт исследования"},
                          {"es", "Abrir", "Guardar", "Cancelar", "Exportar investigación"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(c.language));
        FileResearchOpenPanel panel;
        panel.choose(ResearchOpenPanel::Purpose::documents, [](QStringList) {});
        DialogResearchFilePanel::Setup setup = DialogResearchFilePanel::setupFor(panel);
        EXPECT_EQ(setup.folder, StandardFolders::documents());
        EXPECT_EQ(setup.acceptMode, QFileDialog::AcceptOpen);
        EXPECT_EQ(setup.fileMode, QFileDialog::ExistingFiles);
        EXPECT_EQ(setup.acceptLabel, QString::fromUtf8(c.open));
        EXPECT_EQ(setup.rejectLabel, QString::fromUtf8(c.cancel));
        EXPECT_EQ(setup.proposedName, QString());

        panel.choose(ResearchOpenPanel::Purpose::archive, [](QStringList) {});
        setup = DialogResearchFilePanel::setupFor(panel);
        EXPECT_EQ(setup.fileMode, QFileDialog::ExistingFile);
        EXPECT_EQ(setup.nameFilters, QStringList{u"JSON (*.json)"_qs});

        panel.chooseSaveLocation(ResearchSavePanel::Format::markdown, u"Herons and marshes.md"_qs,
                                 [](std::optional<QString>) {});
        setup = DialogResearchFilePanel::setupFor(panel);
        EXPECT_EQ(setup.title, QString::fromUtf8(c.exportTitle));
        EXPECT_EQ(setup.folder, StandardFolders::documents());
        EXPECT_EQ(setup.acceptMode, QFileDialog::AcceptSave);
        EXPECT_EQ(setup.fileMode, QFileDialog::AnyFile);
        EXPECT_EQ(setup.acceptLabel, QString::fromUtf8(c.save));
        EXPECT_EQ(setup.proposedName, u"Herons and marshes.md"_qs);
        EXPECT_EQ(setup.nameFilters, QStringList{u"Markdown (*.md)"_qs});
    }
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
}

} // namespace
} // namespace qm
