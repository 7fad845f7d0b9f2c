// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// Where a translation starts when the reader has not chosen a target yet. One
// rule serves Translate's quick text, the subtitle editor, dubbing and the
// dictation translate map, so every surface starts at the same language and
// none starts at the language it translates from.
//
// The source is read as its base code ("en-US" is "en"); an automatic or
// unknown source is taken to be the reader's own language, since what the
// reader dictates or pastes is most often written in it. The candidates are,
// in order, the reader's language, English, Spanish and Russian, each once,
// without the source.
QStringList translationTargetOrder(const QString& source, const QString& readerLanguage);

// The first target of `translationTargetOrder` that `offered` lists (every
// code counts as offered when `offered` is empty); empty when none is.
QString defaultTranslationTarget(const QString& source, const QString& readerLanguage,
                                 const QStringList& offered = {});

// The source as the rule reads it: the lower-case base code, or the reader's
// language for "auto" and an empty source.
QString assumedSourceLanguage(const QString& source, const QString& readerLanguage);

} // namespace qm
