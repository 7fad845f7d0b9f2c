// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTranslator>

namespace qm {

// Qt's translation path over the interface-string lookup: `qsTr` in QML and
// `tr` in C++ find their Russian and Spanish renderings in the localization
// table, in the interface language of the moment. For English, and for a text
// without a rendering, it answers with an empty string, which makes Qt show the
// source text. The context is not used: a text has one rendering wherever it
// appears. Any thread may translate.
class LocalizationTranslator final : public QTranslator {
    Q_OBJECT
public:
    explicit LocalizationTranslator(QObject* parent = nullptr);

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    // Never empty: Qt would otherwise pass the translator over.
    bool isEmpty() const override;

    // Installs one translator on the running application, once per process;
    // later calls do nothing. Main thread, after the application object exists.
    static void installOnApplication();
};

} // namespace qm
