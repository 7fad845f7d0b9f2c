// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/TranslateMenuModel.h"

#include "core/Localization.h"
#include "library/view/HistoryDetailViewModel.h"
#include "library/view/TranscriptTranslation.h"

#include <QVariantMap>

namespace qm {

// Keeps at most one translation card for the item shown in the detail. Choosing a target makes the
// card or points the existing one elsewhere; dismissing it, or a change of item id, clears both
// card and target. The current item is taken in once on construction, so later signals have an id
// to compare with.
TranslateMenuModel::TranslateMenuModel(HistoryDetailViewModel& detail, TranscriptTranslation* translation,
                                       QObject* parent)
    : QObject(parent), m_detail(detail), m_translation(translation)
{
    connect(&m_detail, &HistoryDetailViewModel::itemChanged, this, &TranslateMenuModel::itemChanged);
    itemChanged();
}

bool TranslateMenuModel::available() const
{
    // The translation role may be null or not part of the build; the other methods test this
    // before they use the pointer.
    return m_translation && m_translation->isPartOfBuild();
}

// The language names other than English are written in their own language
// and stand as they are in every interface language.
QVariantList TranslateMenuModel::targets() const
{
    const std::pair<QString, const char*> entries[] = {
        {localized(u"English"_qs), "en"}, {u"Русский"_qs, "ru"}, {u"Español"_qs, "es"},
        {u"Français"_qs, "fr"},           {u"Deutsch"_qs, "de"}, {u"中文"_qs, "zh"},
    };
    QVariantList list;
    for (const auto& [title, code] : entries)
        list.append(QVariantMap{{u"title"_qs, title}, {u"code"_qs, QString::fromLatin1(code)}});
    return list;
}

QUrl TranslateMenuModel::cardComponent() const
{
    return available() ? m_translation->cardComponent() : QUrl();
}

void TranslateMenuModel::setTranslateTarget(const QString& code)
{
    if (!available() || !m_detail.item() || code.isEmpty())
        return;
    // The same target is ignored only while its card lives. The guarded pointer turns null if the
    // card is destroyed elsewhere, and choosing the target again then makes a new one.
    if (code == m_translateTo && m_card)
        return;
    m_translateTo = code;
    if (m_card) {
        m_translation->retarget(m_card, code);
    } else {
        const HistoryItem& item = *m_detail.item();
        // The card may keep this callback, so it holds a guarded pointer rather than a bare one.
        QPointer<TranslateMenuModel> self(this);
        m_card = m_translation->makeCard(item.text, item.language, code,
                                         [self] {
                                             if (self)
                                                 self->dismiss();
                                         },
                                         this);
    }
    emit changed();
}

void TranslateMenuModel::dismiss()
{
    m_translateTo.clear();
    // The view lets go of the card first; the card goes at the next turn.
    if (QObject* card = m_card.data()) {
        // Cleared before changed() so that listeners read a null card. Deletion is deferred
        // because this call can come from the card's own close callback.
        m_card.clear();
        card->deleteLater();
    }
    emit changed();
}

// A card translates one item: another item takes it away.
void TranslateMenuModel::itemChanged()
{
    const std::optional<QString> id =
        m_detail.item() ? std::optional<QString>(m_detail.item()->id.toString()) : std::nullopt;
    // A signal for the same id, such as after an edit of the item, leaves the card in place.
    if (id == m_itemId)
        return;
    m_itemId = id;
    if (m_card || !m_translateTo.isEmpty())
        dismiss();
}

} // namespace qm
