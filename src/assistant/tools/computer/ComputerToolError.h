// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// The error of the assistant's file tools and office writers. Its
// description is what the agent tells the model (English, never looked up).
class ComputerToolError : public std::runtime_error {
public:
    enum class Case { protectedPath, notFound, unsupported, message };

    static ComputerToolError protectedPath(const QString& path) { return {Case::protectedPath, path}; }
    static ComputerToolError notFound(const QString& path) { return {Case::notFound, path}; }
    static ComputerToolError unsupported(const QString& text) { return {Case::unsupported, text}; }
    static ComputerToolError message(const QString& text) { return {Case::message, text}; }

    Case errorCase() const { return m_case; }
    // What the case carries: the path or the text.
    const QString& carried() const { return m_carried; }
    QString errorDescription() const { return describe(m_case, m_carried); }

private:
    ComputerToolError(Case errorCase, const QString& carried)
        : std::runtime_error(describe(errorCase, carried).toStdString())
        , m_case(errorCase)
        , m_carried(carried)
    {
    }

    static QString describe(Case errorCase, const QString& carried)
    {
        switch (errorCase) {
        case Case::protectedPath:
            return QStringLiteral("Refusing to touch a system location: ") + carried;
        case Case::notFound:
            return QStringLiteral("Not found: ") + carried;
        case Case::unsupported:
        case Case::message:
            break;
        }
        return carried;
    }

    Case m_case;
    QString m_carried;
};

} // namespace qm
