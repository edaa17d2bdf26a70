/*
 * Turns plain values into the pieces an Office Open XML package is made of: XML parts as bytes,
 * PNG data, and lengths in the units the formats count in. ContentTypes and Relationships gather
 * entries in order and write them out when toXml() is called, so everything must be added before
 * that; the property functions build their part in one go. The text measures work from fixed em
 * widths and a small font table, with no font loaded, so that a table can be fitted without a
 * screen or the fonts themselves.
 */
#include "office/ooxml_common.h"

#include "platform/parallel.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace office {

QString RelationshipType(const char *shortName)
{
    // The namespace constant ends without a slash, so one is put in between.
    return QLatin1String(ns::OfficeRelationships) + QLatin1Char('/') + QLatin1String(shortName);
}

qint64 Emu(double points)
{
    // Rounds to the nearest whole unit, halves away from zero, in 64 bits: 1.5 points give 19050.
    return std::llround(points * 12700.0);
}

int Twips(double points)
{
    return int(std::lround(points * 20.0));
}

QString XmlSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A valid pair is copied whole and the index moved past its low half; without this branch
        // the surrogate test below would drop both halves of every character beyond U+FFFF.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        out += c;
    }
    return out;
}

void BeginXmlPart(QXmlStreamWriter &xml)
{
    // Line breaks and indents between elements could be read as text where a part mixes text and
    // markup.
    xml.setAutoFormatting(false);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
}

// The first type given for an extension stays: a second call with the same extension is ignored,
// even if its type differs. The comparison is case-sensitive, so "png" and "PNG" make two entries.
void ContentTypes::addDefault(const QString &extension, const QString &contentType)
{
    for (const auto &d : std::as_const(m_defaults))
        if (d.first == extension)
            return;
    m_defaults.append({extension, contentType});
}

// Unlike addDefault() this does not look for duplicates, so the caller must name each part once;
// the packaging standard allows one override per part.
void ContentTypes::addOverride(const QString &partName, const QString &contentType)
{
    m_overrides.append({partName, contentType});
}

QByteArray ContentTypes::toXml() const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    BeginXmlPart(xml);
    xml.writeStartElement(QStringLiteral("Types"));
    xml.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    for (const auto &[extension, type] : m_defaults) {
        // An empty element stays open for attributes until the next element is written, so its
        // attributes must follow at once.
        xml.writeEmptyElement(QStringLiteral("Default"));
        xml.writeAttribute(QStringLiteral("Extension"), extension);
        xml.writeAttribute(QStringLiteral("ContentType"), type);
    }
    for (const auto &[part, type] : m_overrides) {
        xml.writeEmptyElement(QStringLiteral("Override"));
        xml.writeAttribute(QStringLiteral("PartName"), part);
        xml.writeAttribute(QStringLiteral("ContentType"), type);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QString Relationships::add(const QString &type, const QString &target)
{
    // The id comes from the number of items already held, which keeps ids unique as long as items
    // are only appended. Adding the same target twice gives two ids.
    const QString id = QStringLiteral("rId") + QString::number(m_items.size() + 1);
    m_items.append({id, type, target});
    return id;
}

QByteArray Relationships::toXml() const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    BeginXmlPart(xml);
    xml.writeStartElement(QStringLiteral("Relationships"));
    xml.writeAttribute(QStringLiteral("xmlns"), QLatin1String(ns::Relationships));
    for (const Item &item : m_items) {
        xml.writeEmptyElement(QStringLiteral("Relationship"));
        xml.writeAttribute(QStringLiteral("Id"), item.id);
        xml.writeAttribute(QStringLiteral("Type"), item.type);
        xml.writeAttribute(QStringLiteral("Target"), item.target);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QByteArray CorePropertiesXml(const QString &title, const QDateTime &created)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    BeginXmlPart(xml);
    // The prefixes are written as part of the names and bound by hand in the xmlns attributes
    // below, so the two spellings must agree.
    xml.writeStartElement(QStringLiteral("cp:coreProperties"));
    xml.writeAttribute(QStringLiteral("xmlns:cp"), QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties"));
    xml.writeAttribute(QStringLiteral("xmlns:dc"), QStringLiteral("http://purl.org/dc/elements/1.1/"));
    xml.writeAttribute(QStringLiteral("xmlns:dcterms"), QStringLiteral("http://purl.org/dc/terms/"));
    xml.writeAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    xml.writeTextElement(QStringLiteral("dc:title"), XmlSafe(title));
    xml.writeTextElement(QStringLiteral("dc:creator"), QStringLiteral("Morvex"));
    // Converting to UTC first makes the ISO text end in "Z", as in 2024-01-02T03:04:05Z. The same
    // stamp serves as creation and modification time.
    const QString stamp = created.toUTC().toString(Qt::ISODate);
    xml.writeStartElement(QStringLiteral("dcterms:created"));
    xml.writeAttribute(QStringLiteral("xsi:type"), QStringLiteral("dcterms:W3CDTF"));
    xml.writeCharacters(stamp);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("dcterms:modified"));
    xml.writeAttribute(QStringLiteral("xsi:type"), QStringLiteral("dcterms:W3CDTF"));
    xml.writeCharacters(stamp);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QByteArray AppPropertiesXml()
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    BeginXmlPart(xml);
    xml.writeStartElement(QStringLiteral("Properties"));
    xml.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"));
    xml.writeTextElement(QStringLiteral("Application"), QStringLiteral("Morvex"));
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QByteArray PngBytes(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    // zlib's fastest level: a chart is mostly flat colour, so the file is hardly larger, and the
    // default level took most of a document's saving.
    writer.setQuality(80);
    writer.write(image);
    return bytes;
}

QList<QByteArray> PngBytesOfAll(const QList<QImage> &images)
{
    // Not QtConcurrent: when the system refuses the pool a thread, Qt's blocking map waits for it
    // for ever, where these pieces are then encoded by the threads there are.
    QList<QByteArray> bytes(images.size());
    // data() detaches the list once, here, before any worker runs. The list already has its full
    // size, so nothing moves, and each worker writes just its own slot, which needs no lock.
    QByteArray *const out = bytes.data();
    platform::ForEachSideBySide(int(images.size()), [&](int i) { out[i] = PngBytes(images[qsizetype(i)]); });
    return bytes;
}

QSizeF PictureSizePoints(const QImage &image, double maxWidth, double maxHeight)
{
    // A default QSizeF is -1 by -1, not 0 by 0, so callers can tell it with isValid().
    if (image.isNull())
        return {};
    const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
    // Pixels to metres to inches to points: 800 x 600 pixels at 96 dpi are 600 x 450 points. With
    // limits of 300 x 200 the width gives scale 0.5; 450 * 0.5 = 225 is still too high, so the
    // scale becomes 200 / 450 and the result is about 266.7 x 200. The scale starts at 1 and can
    // only fall, so small pictures are not enlarged.
    double w = image.width() / dpmX / 0.0254 * 72.0;
    double h = image.height() / dpmY / 0.0254 * 72.0;
    double scale = 1.0;
    if (maxWidth > 0 && w > maxWidth)
        scale = maxWidth / w;
    if (maxHeight > 0 && h * scale > maxHeight)
        scale = maxHeight / h;
    return {w * scale, h * scale};
}

namespace {

// Ideographs, kana, hangul and full-width forms; a surrogate pair counts by its high half.
bool IsWideCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF)
        || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6)
        || c.isHighSurrogate();
}

bool HasWideCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), IsWideCharacter);
}

constexpr double SingleSpacingEm = 1.2;
// Noto Sans CJK's ascent and descent (1.160 + 0.288 em), the tallest of the CJK fonts Linux
// systems carry.
constexpr double TallestCjkLineEm = 1.45;

// Fonts known by a Latin name: Chinese ones, and those whose lines pass single spacing.
struct KnownFont {
    QLatin1StringView name;
    // Matters where it exceeds the floor that applies: 1.2 em for every font, 1.45 em for a
    // Chinese one. Of the entries below that leaves Calibri; for the others the flag decides the
    // height.
    double lineEm;
    bool chinese;
};
constexpr KnownFont KnownFonts[] = {
    {QLatin1StringView("SimSun"), 1.0, true},          {QLatin1StringView("NSimSun"), 1.0, true},
    {QLatin1StringView("SimHei"), 1.0, true},          {QLatin1StringView("KaiTi"), 1.0, true},
    {QLatin1StringView("KaiTi_GB2312"), 1.0, true},    {QLatin1StringView("FangSong"), 1.0, true},
    {QLatin1StringView("FangSong_GB2312"), 1.0, true}, {QLatin1StringView("Microsoft YaHei"), 1.32, true},
    {QLatin1StringView("Calibri"), 1.22, false},
};

} // namespace

double EstimateTextWidth(const QString &text, double sizePoints)
{
    double ems = 0;
    for (const QChar c : text) {
        // The high half has already counted one em for the pair. A line break would count as a
        // narrow character, so callers split the text into lines first.
        if (c.isLowSurrogate())
            continue;
        ems += IsWideCharacter(c) ? 1.0 : 0.62;
    }
    return ems * sizePoints;
}

double LineHeightEm(const QString &fontName, const QString &text)
{
    // Calibri with "abc" gives 1.22, an unlisted Latin font 1.2, and either of them 1.45 as soon
    // as the text holds one wide character.
    double own = SingleSpacingEm;
    bool chinese = HasWideCharacter(fontName) || HasWideCharacter(text);
    for (const KnownFont &font : KnownFonts)
        if (fontName.trimmed().compare(font.name, Qt::CaseInsensitive) == 0) {
            own = std::max(own, font.lineEm);
            chinese = chinese || font.chinese;
        }
    return chinese ? std::max(own, TallestCjkLineEm) : own;
}

bool IsFigureText(const QString &text)
{
    // One optional sign or opening bracket, a digit, more digits and commas, optional decimals,
    // and one optional closing bracket or percent sign. "(1,200)" and "+3" match; "1.2.3", "(5%)"
    // and ".5" do not. Static, so the pattern is built once.
    static const QRegularExpression figure(QStringLiteral("^[-+(]?[0-9][0-9,]*(\\.[0-9]+)?[)%]?$"));
    const QString t = text.trimmed();
    return !t.isEmpty() && figure.match(t).hasMatch();
}

double FigureWidth(const QString &text, double sizePoints)
{
    // "-4.5%" at 10 points: 0.4 + 0.64 + 0.32 + 0.64 + 0.95 = 2.95 em, so 29.5 points. Spaces
    // count 0.4 em each, so the text should come trimmed.
    double ems = 0;
    for (const QChar c : text)
        ems += c.isDigit() ? 0.64 : c == u'%' ? 0.95 : c == u',' || c == u'.' ? 0.32 : 0.4;
    return ems * sizePoints;
}

} // namespace office
