// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TargetChipsModel.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/types/TranslationLanguage.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

namespace {

// Presents language codes as chips by pairing each role with its QML name and a function that
// works the value out from the row's code. Rows store the code alone, so names and labels are
// computed when read.
const TargetChipsModel::RowRoles& chipRoles()
{
    using Model = TargetChipsModel;
    // Built once and kept for the whole run, so the reference handed to the base class stays valid
    // for every model.
    static const Model::RowRoles roles{
        {Model::CodeRole, "code", [](const QString& code) { return QVariant(code); }},
        {Model::DisplayNameRole, "displayName",
         [](const QString& code) { return QVariant(translationLanguageDisplayName(code)); }},
        {Model::RemoveLabelRole, "removeLabel",
         [](const QString& code) {
             // With the display name German, the English text reads "Remove German from target
             // languages".
             return QVariant(formatPlaceholders(localized(u"Remove %@ from target languages"_qs),
                                                {translationLanguageDisplayName(code)}));
         }},
    };
    return roles;
}

} // namespace

TargetChipsModel::TargetChipsModel(QObject* parent) : RowListModel(chipRoles(), parent)
{
    // The remove action's name is looked up when read: a language change redraws it.
    InterfaceLanguage::followChanges(this, [this] { allRowsChanged({RemoveLabelRole}); });
}

void TargetChipsModel::setCodes(const QStringList& sortedCodes)
{
    // The codes are passed on in the order given; sorting is the caller's part.
    resetRowsWhenChanged(sortedCodes);
}

} // namespace qm
