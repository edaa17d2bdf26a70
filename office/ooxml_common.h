#pragma once

// Pieces shared by the .docx and .pptx writers: content types, relationships, document
// properties, pictures as PNG, units and the rough text measure used for fitting tables.

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QXmlStreamWriter>

namespace office {

namespace ns {
inline constexpr char Relationships[] = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr char OfficeRelationships[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr char DrawingMain[] = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr char Picture[] = "http://schemas.openxmlformats.org/drawingml/2006/picture";
} // namespace ns

// Relationship type URIs (the part after ".../officeDocument/2006/relationships/").
QString RelationshipType(const char *shortName);

// 1 point = 12 700 EMU; 1 point = 20 twips.
qint64 Emu(double points);
int Twips(double points);

// Text without the characters XML 1.0 cannot carry (controls other than tab and line ends,
// lone surrogates, U+FFFE/U+FFFF).
QString XmlSafe(const QString &text);

// Starts a part: no indentation, the XML declaration (UTF-8, standalone).
void BeginXmlPart(QXmlStreamWriter &xml);

// [Content_Types].xml: defaults by extension and overrides by part name.
class ContentTypes {
public:
    void addDefault(const QString &extension, const QString &contentType);
    void addOverride(const QString &partName, const QString &contentType); // partName with leading '/'
    QByteArray toXml() const;

private:
    QList<QPair<QString, QString>> m_defaults;
    QList<QPair<QString, QString>> m_overrides;
};

// A .rels part. add() returns the new relationship's id ("rId1", "rId2" ...).
class Relationships {
public:
    QString add(const QString &type, const QString &target);
    QByteArray toXml() const;
    bool isEmpty() const { return m_items.isEmpty(); }

private:
    struct Item {
        QString id, type, target;
    };
    QList<Item> m_items;
};

// docProps/core.xml and docProps/app.xml.
QByteArray CorePropertiesXml(const QString &title, const QDateTime &created);
QByteArray AppPropertiesXml();

// The picture as PNG bytes. A null image gives an empty array.
QByteArray PngBytes(const QImage &image);
// Each picture as PNG bytes, in order, encoded side by side on the thread pool.
QList<QByteArray> PngBytesOfAll(const QList<QImage> &images);

// The picture's natural size in points (from its resolution, 96 dpi when it has none), scaled
// down to fit maxWidth × maxHeight (0 = no limit) with its proportions kept.
QSizeF PictureSizePoints(const QImage &image, double maxWidth, double maxHeight);

// Rough width of text in points at the given size: ideographs and full-width forms take one em,
// everything else 0.62 em (wide enough for the digits of the common substitutes of 宋体).
// Good enough to share a table's width out by its contents.
double EstimateTextWidth(const QString &text, double sizePoints);

// Height of a line of text in ems of its size, as office programs lay it out: the named font's
// own line (ascent and descent), no less than a single-spaced 1.2 em; and for a Chinese font, or
// text with CJK characters, no less than the line of the tallest CJK font a program may put in
// where the named one is missing (Noto Sans CJK, 1.45 em; WenQuanYi Zen Hei takes 1.26 and Droid
// Sans Fallback 1.31).
double LineHeightEm(const QString &fontName, const QString &text);

// Fonts measure a little wider than the estimates: points added to a measured cell.
constexpr double MeasureSlack = 4;
// A text cell of a table may wrap, but not into lines of fewer wide characters than this.
constexpr double ShortestTextLine = 4;

// A figure ("13,800.00", "-4.5%"): a table keeps it on one line, never broken inside.
bool IsFigureText(const QString &text);
// Width of a figure in points: digits as wide as the widest font an office program may put in
// for the document's (DejaVu Sans, 0.636 em), separators narrow.
double FigureWidth(const QString &text, double sizePoints);

} // namespace office
