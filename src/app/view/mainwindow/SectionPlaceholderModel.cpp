// SPDX-License-Identifier: GPL-3.0-or-later
#include "SectionPlaceholderModel.h"

#include "core/Localization.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

SectionPlaceholderModel::SectionPlaceholderModel(QString symbol, QString titleKey, QString subtitleKey,
                                                 QObject* parent)
    : QObject(parent), m_symbol(std::move(symbol)), m_titleKey(std::move(titleKey)),
      m_subtitleKey(std::move(subtitleKey))
{
    // The stored keys never change; only their lookup does, so a language change just has to make
    // the views read title and subtitle again.
    InterfaceLanguage::followChanges(this, &SectionPlaceholderModel::textsChanged);
}

QString SectionPlaceholderModel::title() const
{
    // Looked up on each call, so no translated text is cached that could go stale.
    return localized(m_titleKey);
}

QString SectionPlaceholderModel::subtitle() const
{
    return localized(m_subtitleKey);
}

} // namespace qm
