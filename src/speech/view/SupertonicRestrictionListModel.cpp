// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/view/SupertonicRestrictionListModel.h"

#include "core/Localization.h"

namespace qm {

// Serves a fixed list of licence restrictions to QML as a flat, read-only model. The static texts
// are the single source: a row's number picks its wording, its letter is computed from that
// number, and its translation is looked up with the English text as the key. Nothing is stored per
// instance, so a change of language needs only languageChanged() to make views read the
// translations again.
const char* SupertonicRestrictionListModel::heading()
{
    return "You agree not to use the Model or Derivatives of the Model:";
}

// Built once, on the first call, and then shared by reference. The order matters as much as the
// wording, since marker() letters the entries by position: moving one changes its letter.
const QStringList& SupertonicRestrictionListModel::restrictions()
{
    // The licence's text, character for character (its typographic
    // apostrophe included); the user accepts this wording, so it is never
    // shortened or rephrased.
    static const QStringList list = {
        QStringLiteral("In any way that violates any applicable national, federal, state, local or international "
                       "law or regulation;"),
        QStringLiteral("For the purpose of exploiting, harming or attempting to exploit or harm minors in any way;"),
        QStringLiteral("To generate or disseminate verifiably false information and/or content with the purpose "
                       "of harming others;"),
        QStringLiteral("To generate or disseminate personal identifiable information that can be used to harm an "
                       "individual;"),
        QStringLiteral("To generate or disseminate information and/or content (e.g. images, code, posts, "
                       "articles), and place the information and/or content in any context (e.g. bot generating "
                       "tweets) without expressly and intelligibly disclaiming that the information and/or "
                       "content is machine generated;"),
        QStringLiteral("To defame, disparage or otherwise harass others;"),
        QStringLiteral("To impersonate or attempt to impersonate (e.g. deepfakes) others without their consent;"),
        QStringLiteral("For fully automated decision making that adversely impacts an individual’s legal rights or "
                       "otherwise creates or modifies a binding, enforceable obligation;"),
        QStringLiteral("For any use intended to or which has the effect of discriminating against or harming "
                       "individuals or groups based on online or offline social behavior or known or predicted "
                       "personal or personality characteristics;"),
        QStringLiteral("To exploit any of the vulnerabilities of a specific group of persons based on their age, "
                       "social, physical or mental characteristics, in order to materially distort the behavior "
                       "of a person pertaining to that group in a manner that causes or is likely to cause that "
                       "person or another person physical or psychological harm;"),
        QStringLiteral("For any use intended to or which has the effect of discriminating against individuals or "
                       "groups based on legally protected characteristics or categories;"),
        QStringLiteral("To provide medical advice and medical results interpretation;"),
        QStringLiteral("To generate or disseminate information for the purpose to be used for administration of "
                       "justice, law enforcement, immigration or asylum processes, such as predicting an "
                       "individual will commit fraud/crime commitment (e.g. by text profiling, drawing causal "
                       "relationships between assertions made in documents, indiscriminate and "
                       "arbitrarily-targeted use)."),
    };
    return list;
}

QString SupertonicRestrictionListModel::marker(int index)
{
    // Adding to u'a' yields an int, hence the cast back to a character. Index 2 gives 'a' + 2 =
    // 'c', so "(c)"; the thirteenth entry, index 12, gives "(m)". One letter is all it makes, so
    // it suits indexes 0 to 25.
    return QStringLiteral("(") + QChar(char16_t(u'a' + index)) + QStringLiteral(")");
}

SupertonicRestrictionListModel::SupertonicRestrictionListModel(QObject* parent) : QAbstractListModel(parent) {}

int SupertonicRestrictionListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, so a valid parent, meaning one of the rows, reports zero; only
    // the root has the entries.
    return parent.isValid() ? 0 : int(restrictions().size());
}

QVariant SupertonicRestrictionListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index or a row past the end gets an empty QVariant, before at() is reached, which
    // requires a row in range.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QString& text = restrictions().at(index.row());
    switch (role) {
    case MarkerRole:
        return marker(index.row());
    case Qt::DisplayRole:
    case TextRole:
        return text;
    case TranslationRole: {
        // Shown beside the licence's wording, never in its place.
        const QString translation = localized(text);
        // An unchanged text means there is no translation to show, so the role is empty and the
        // same wording does not appear twice.
        return translation == text ? QString() : translation;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> SupertonicRestrictionListModel::roleNames() const
{
    // Replaces the base class's names, so QML sees these three roles; Qt::DisplayRole is still
    // answered by data() for callers in C++.
    return {{MarkerRole, "marker"}, {TextRole, "text"}, {TranslationRole, "translation"}};
}

// The model does not watch the language itself: its owner has to call this after a switch, or
// views keep the old translations.
void SupertonicRestrictionListModel::languageChanged()
{
    // Rows, markers and licence texts stay the same, so one dataChanged over rows 0 to 12, limited
    // to the translation role, is enough and no reset is needed. The check keeps an empty list
    // from asking for row -1.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {TranslationRole});
}

} // namespace qm
