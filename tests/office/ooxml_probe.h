#pragma once

// Reads written .docx and .pptx packages back the way a check needs them: the body as
// paragraphs and tables with their formatting, merges and widths, and the slides with their
// texts, tables and pictures. Every part is also parsed once, so a part that is not well-formed
// XML fails the check.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct ProbeRun {
    QString text;     // w:t text, "\n" for a line break
    QString kind;     // "text", "break", "page", "PAGE", "NUMPAGES", "drawing", "tab"
    QString ascii;    // w:rFonts w:ascii
    QString eastAsia; // w:rFonts w:eastAsia
    QString style;    // w:rStyle
    double size = 0;  // points
    bool bold = false;
};

struct ProbeParagraph {
    QString style;  // w:pStyle
    QString align;  // w:jc
    QString before, after, line, lineRule; // w:spacing
    QList<ProbeRun> runs;
    QString text() const; // runs' text, fields as {PAGE} / {NUMPAGES}
    bool hasPageBreak() const;
    bool hasDrawing() const;
    bool allBold() const; // every text run bold (false without text)
};

struct ProbeCell {
    QList<ProbeParagraph> paragraphs;
    int gridSpan = 1;
    QString vMerge; // "", "restart" or "continue"
    int width = 0;  // twips
    QString shading;
    QString vAlign;
    QString text() const; // paragraphs joined by "\n"
};

struct ProbeTable {
    QList<QList<ProbeCell>> rows; // as written: one entry per w:tc
    QList<int> gridColumns;       // twips
    QString align;                // w:jc of the table
    bool borders = false;
    // The cell covering grid position (row, column), from 1; nullptr outside.
    const ProbeCell *at(int row, int column) const;
    // Text of the merged area at (row, column): the restart cell's text for continued cells.
    QString textAt(int row, int column) const;
    // "r,c:WxH" of every merged area (grid positions from 1), in row order.
    QStringList merges() const;
};

struct ProbeBlock {
    bool isTable = false;
    ProbeParagraph paragraph;
    ProbeTable table;
};

struct DocxProbe {
    QMap<QString, QByteArray> parts;
    QList<ProbeBlock> body;
    QList<ProbeParagraph> header;      // of the default header
    QList<ProbeParagraph> footer;      // of the default footer
    QString sectionXml;                // the body's w:sectPr as written
    QString settingsXml;

    QList<ProbeParagraph> paragraphs() const;
    QList<ProbeTable> tables() const;
    // The first body paragraph whose text contains Text, or nullptr.
    const ProbeParagraph *find(const QString &Text) const;
    // Index in body of that paragraph, or -1.
    int indexOf(const QString &Text) const;
};

DocxProbe ReadDocx(const QMap<QString, QByteArray> &Parts);
DocxProbe ReadDocxFile(const QString &Path);

struct ProbeSlideCell {
    QString text;
    int gridSpan = 1;
    int rowSpan = 1;
    bool hMerge = false;
    bool vMerge = false;
    bool bold = false;
    QString align;
};

struct ProbeSlide {
    QString layout;            // target of the layout relationship, e.g. "slideLayout2.xml"
    QStringList title;         // paragraphs of the title placeholder (title or ctrTitle)
    QStringList body;          // paragraphs of the body or subtitle placeholder
    bool hasTitle = false;
    bool hasBody = false;
    QList<QList<ProbeSlideCell>> table; // empty without a table
    int pictures = 0;
    QString titleEastAsia;     // ea typeface of the title's first run
    double titleSize = 0;      // points
    double titleOffsetEmu = -1; // y of the title's own xfrm, -1 when it has none
};

struct PptxProbe {
    QMap<QString, QByteArray> parts;
    QList<ProbeSlide> slides; // in presentation order
};

PptxProbe ReadPptx(const QMap<QString, QByteArray> &Parts);
PptxProbe ReadPptxFile(const QString &Path);

// The caption of each table of a document: the paragraph before it.
QStringList TableCaptions(const DocxProbe &Document);
// The title of each table on the slides; a table continued over the next slides counts once.
QStringList SlideTableTitles(const PptxProbe &Deck);

// Parses every .xml and .rels part; the names of those that are not well-formed.
QStringList MalformedParts(const QMap<QString, QByteArray> &Parts);
// Relationship targets (of every .rels part) that name no part of the package.
QStringList DanglingRelationships(const QMap<QString, QByteArray> &Parts);
