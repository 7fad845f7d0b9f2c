// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/convert/RtfTextReader.h"

#include "documents/DocumentExtractorError.h"
#include "documents/convert/ConvertedTextLimits.h"

#include <QHash>
#include <QSet>

#include <unicode/ucnv.h>

#include <map>
#include <memory>
#include <vector>

namespace qm::DocumentExtractor {

namespace {

// The Windows code page of an RTF font character set.
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0; // symbol and OEM sets: keep the document's code page
    }
}

const QSet<QByteArray>& skippedDestinations()
{
    static const QSet<QByteArray> names{
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "objdata", "header", "headerl", "headerr",
        "headerf", "footer", "footerl", "footerr", "footerf", "listtable", "listoverridetable", "revtbl",
        "rsidtbl", "generator", "xmlnstbl", "themedata", "colorschememapping", "datastore", "latentstyles",
        "pgdsctbl", "filetbl", "fldinst", "datafield", "nonshppict", "shpinst", "bkmkstart", "bkmkend",
        "private", "userprops", "operator", "author", "title", "subject", "keywords", "comment", "doccomm",
        "xe", "tc", "txe", "template", "listtext", "pntext", "pntxta", "pntxtb", "mmathPr", "wgrffmtfilter"};
    return names;
}

using ConverterHandle = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

// One ICU converter per code page for the whole document: a file of short
// runs would otherwise open one for every run.
class CodePages {
public:
    QString decode(const QByteArray& bytes, int codePage)
    {
        if (codePage == 0)
            codePage = 1252;
        auto found = m_converters.find(codePage);
        if (found == m_converters.end()) {
            const QByteArray name = codePage == 10000 ? QByteArray("macintosh") : "cp" + QByteArray::number(codePage);
            UErrorCode status = U_ZERO_ERROR;
            ConverterHandle converter(ucnv_open(name.constData(), &status), &ucnv_close);
            if (U_FAILURE(status))
                converter.reset();
            found = m_converters.emplace(codePage, std::move(converter)).first;
        }
        UConverter* converter = found->second.get();
        if (!converter)
            return QString::fromLatin1(bytes);
        ucnv_reset(converter);
        UErrorCode status = U_ZERO_ERROR;
        QString text(bytes.size() * 2 + 1, Qt::Uninitialized);
        const int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                                             bytes.constData(), int32_t(bytes.size()), &status);
        if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
            return QString::fromLatin1(bytes);
        text.truncate(length);
        return text;
    }

private:
    std::map<int, ConverterHandle> m_converters;
};

struct GroupState {
    bool skip = false;
    bool fontTable = false;
    int unicodeSkip = 1;
    int codePage = 0; // 0: the document's
};

class RtfReader {
public:
    RtfReader(const QByteArray& rtf, const QString& name) : m_rtf(rtf), m_name(name) {}

    QString read()
    {
        qsizetype start = 0;
        while (start < m_rtf.size() && (m_rtf[start] == ' ' || m_rtf[start] == '\n' || m_rtf[start] == '\r' || m_rtf[start] == '\t'))
            ++start;
        if (!m_rtf.mid(start, 5).startsWith("{\\rtf"))
            throw Error::corrupt(QStringLiteral("invalid RTF in ") + m_name);
        m_position = start;
        m_groups.push_back(GroupState{});
        while (m_position < m_rtf.size() && !m_finished)
            step();
        flushBytes();
        return m_text;
    }

private:
    GroupState& state() { return m_groups.back(); }

    void step()
    {
        const char c = m_rtf[m_position++];
        switch (c) {
        case '{':
            flushBytes();
            if (int(m_groups.size()) > maximumMarkupNesting)
                throw Error::tooLarge(m_name + QStringLiteral(" nests groups deeper than the local safety limit of ")
                                      + QString::number(maximumMarkupNesting) + QStringLiteral(" levels"));
            m_groups.push_back(state());
            m_unicodeFallback = 0;
            break;
        case '}':
            flushBytes();
            m_unicodeFallback = 0;
            // The base state stays; closing the document's own group ends it.
            if (m_groups.size() > 1)
                m_groups.pop_back();
            if (m_groups.size() == 1)
                m_finished = true;
            break;
        case '\\':
            controlSequence();
            break;
        case '\r':
        case '\n':
            break;
        default:
            textByte(c);
        }
    }

    void textByte(char c)
    {
        if (m_unicodeFallback > 0) {
            --m_unicodeFallback;
            return;
        }
        if (state().skip || state().fontTable)
            return;
        m_bytes.append(c);
    }

    void controlSequence()
    {
        if (m_position >= m_rtf.size())
            return;
        const char c = m_rtf[m_position];
        if (!isLetter(c)) {
            ++m_position;
            controlSymbol(c);
            return;
        }
        const qsizetype wordStart = m_position;
        while (m_position < m_rtf.size() && isLetter(m_rtf[m_position]) && m_position - wordStart < 32)
            ++m_position;
        const QByteArray word = m_rtf.mid(wordStart, m_position - wordStart);
        bool hasParameter = false;
        bool negative = false;
        long long parameter = 0;
        if (m_position < m_rtf.size() && m_rtf[m_position] == '-') {
            negative = true;
            ++m_position;
        }
        int digits = 0;
        while (m_position < m_rtf.size() && m_rtf[m_position] >= '0' && m_rtf[m_position] <= '9') {
            if (digits < 10)
                parameter = parameter * 10 + (m_rtf[m_position] - '0');
            ++digits;
            ++m_position;
            hasParameter = true;
        }
        if (negative)
            parameter = -parameter;
        if (m_position < m_rtf.size() && m_rtf[m_position] == ' ')
            ++m_position;
        controlWord(word, hasParameter, parameter);
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\'': {
            const QByteArray hex = m_rtf.mid(m_position, 2);
            m_position += hex.size();
            bool ok = false;
            const int value = hex.toInt(&ok, 16);
            if (!ok || hex.size() != 2)
                return;
            if (m_unicodeFallback > 0) {
                --m_unicodeFallback;
                return;
            }
            if (!state().skip && !state().fontTable)
                m_bytes.append(char(value));
            return;
        }
        case '*':
            state().skip = true;
            return;
        case '{':
        case '}':
        case '\\':
            textByte(c);
            return;
        case '~':
            appendText(QString(QChar(0x00A0)));
            return;
        case '_':
            appendText(QString(QChar(0x2011)));
            return;
        case '\n':
        case '\r':
            appendText(QStringLiteral("\n"));
            return;
        default:
            return; // \- (optional hyphen), \| and the like show nothing
        }
    }

    void controlWord(const QByteArray& word, bool hasParameter, long long parameter)
    {
        if (word == "bin") {
            // Binary data of the given length follows; it is never text.
            flushBytes();
            const qsizetype length = hasParameter && parameter > 0 ? qsizetype(parameter) : 0;
            m_position = std::min(m_rtf.size(), m_position + length);
            return;
        }
        if (m_unicodeFallback > 0 && word != "u") {
            --m_unicodeFallback;
            return;
        }
        if (skippedDestinations().contains(word)) {
            if (word == "fonttbl")
                state().fontTable = true;
            else
                state().skip = true;
            return;
        }
        if (word == "ansicpg" && hasParameter) {
            m_documentCodePage = int(parameter);
        } else if (word == "ansi") {
            m_documentCodePage = 1252;
        } else if (word == "mac") {
            m_documentCodePage = 10000;
        } else if (word == "pc") {
            m_documentCodePage = 437;
        } else if (word == "pca") {
            m_documentCodePage = 850;
        } else if (word == "f" && hasParameter) {
            if (state().fontTable) {
                m_currentFont = int(parameter);
            } else {
                flushBytes();
                state().codePage = m_fontCodePages.value(int(parameter), 0);
            }
        } else if (word == "fcharset" && hasParameter && state().fontTable) {
            if (const int codePage = codePageOfCharset(int(parameter)))
                m_fontCodePages.insert(m_currentFont, codePage);
        } else if (word == "cpg" && hasParameter && state().fontTable) {
            m_fontCodePages.insert(m_currentFont, int(parameter));
        } else if (word == "uc" && hasParameter) {
            state().unicodeSkip = int(std::clamp<long long>(parameter, 0, 16));
        } else if (word == "u" && hasParameter) {
            const int unit = int(parameter < 0 ? parameter + 65536 : parameter) & 0xFFFF;
            if (!state().skip && !state().fontTable)
                appendText(QString(QChar(char16_t(unit))));
            m_unicodeFallback = state().unicodeSkip;
        } else if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row") {
            appendText(QStringLiteral("\n"));
        } else if (word == "tab" || word == "cell") {
            appendText(QStringLiteral("\t"));
        } else if (word == "emdash") {
            appendText(QString(QChar(0x2014)));
        } else if (word == "endash") {
            appendText(QString(QChar(0x2013)));
        } else if (word == "bullet") {
            appendText(QString(QChar(0x2022)));
        } else if (word == "lquote") {
            appendText(QString(QChar(0x2018)));
        } else if (word == "rquote") {
            appendText(QString(QChar(0x2019)));
        } else if (word == "ldblquote") {
            appendText(QString(QChar(0x201C)));
        } else if (word == "rdblquote") {
            appendText(QString(QChar(0x201D)));
        } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
            appendText(QStringLiteral(" "));
        }
    }

    void appendText(const QString& text)
    {
        if (state().skip || state().fontTable)
            return;
        flushBytes();
        m_text += text;
        checkLength();
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const int codePage = state().codePage != 0 ? state().codePage : m_documentCodePage;
        m_text += m_codePages.decode(m_bytes, codePage);
        m_bytes.clear();
        checkLength();
    }

    void checkLength() const
    {
        if (m_text.size() > maximumConvertedTextLength)
            throw Error::tooLarge(m_name + QStringLiteral(" holds more text than the local safety limit of ")
                                  + QString::number(maximumConvertedTextLength) + QStringLiteral(" characters"));
    }

    const QByteArray& m_rtf;
    const QString& m_name;
    qsizetype m_position = 0;
    std::vector<GroupState> m_groups;
    QHash<int, int> m_fontCodePages;
    int m_currentFont = 0;
    int m_documentCodePage = 1252;
    int m_unicodeFallback = 0;
    bool m_finished = false;
    QByteArray m_bytes;
    QString m_text;
    CodePages m_codePages;
};

} // namespace

QString rtfToText(const QByteArray& rtf, const QString& name)
{
    return RtfReader(rtf, name).read();
}

} // namespace qm::DocumentExtractor
