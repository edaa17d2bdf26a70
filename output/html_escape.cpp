/*
 * Turns text into forms an HTML page can carry: entities for markup characters, percent codes for
 * paths, and code page 936 bytes for the finished page. The first two work on single pieces while
 * the page is built; EncodePageCp936 comes last and takes the whole page.
 */
#include "output/html_escape.h"

#include "platform/codepage.h"

#include <QHash>
#include <QUrl>

namespace output {

QString HtmlEscape(const QString &Text)
{
    QString out;
    out.reserve(Text.size() + Text.size() / 8);
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

QString HtmlPathAttribute(const QString &Path)
{
    // The path is encoded as UTF-8 bytes, so "a b#1.bmp" becomes "a%20b%231.bmp". The result is
    // pure ASCII, which makes the Latin-1 conversion lossless.
    return QString::fromLatin1(QUrl::toPercentEncoding(Path, QByteArrayLiteral("/")));
}

QByteArray EncodePageCp936(const QString &Page)
{
    // Most pages hold only characters the code page has; test each distinct other character once.
    QHash<char32_t, bool> encodable;
    bool allEncodable = true;
    // Whole code points are needed, because a character outside the basic plane is two QChars and
    // neither half can be encoded alone.
    const QList<uint> codePoints = Page.toUcs4();
    for (const uint cp : codePoints) {
        if (cp < 0x80 || encodable.contains(cp))
            continue;
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1);
        // A lone "?" marks a character without a code. A genuine question mark never gets here, as
        // ASCII is skipped above.
        const bool ok = platform::toCp936(one) != QByteArrayLiteral("?");
        encodable.insert(cp, ok);
        allEncodable = allEncodable && ok;
    }
    if (allEncodable)
        return platform::toCp936(Page);

    QString page;
    page.reserve(Page.size() + 64);
    for (const uint cp : codePoints) {
        // U+1F600, for example, is written as &#128512; and so survives in pure ASCII.
        if (cp >= 0x80 && !encodable.value(cp))
            page += QLatin1String("&#") + QString::number(cp) + QLatin1Char(';');
        else
            page += QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1);
    }
    return platform::toCp936(page);
}

} // namespace output
