#pragma once

// The text of a word-processor document: runs of formatted text (and fields, breaks, pictures)
// in paragraphs with their paragraph formatting.

#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

namespace office {

enum class Align { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

// Character formatting. An empty name or a zero size leaves that property to the styles.
struct RunFormat {
    QString styleId;  // character style (one of the document's text styles), empty for none
    QString fontName;
    double size = 0;  // points
    bool bold = false;
    friend bool operator==(const RunFormat &, const RunFormat &) = default;
};

// Line spacing as the word processor's paragraph format holds it: a rule, and a height in
// points for the rules that take one (for Multiple 12 points are one line).
struct LineSpacing {
    enum class Rule { Single, OneAndHalf, Double, AtLeast, Exactly, Multiple };
    Rule rule = Rule::Single;
    double points = 12;
    friend bool operator==(const LineSpacing &, const LineSpacing &) = default;
};

struct ParagraphFormat {
    QString styleId; // paragraph style ("Heading1" ...); empty for the normal style
    Align align = Align::Left;
    std::optional<double> spaceBefore; // points
    std::optional<double> spaceAfter;
    std::optional<LineSpacing> lineSpacing;
    friend bool operator==(const ParagraphFormat &, const ParagraphFormat &) = default;
};

struct Run {
    enum class Kind { Text, LineBreak, PageBreak, PageNumber, PageCount, Picture };
    Kind kind = Kind::Text;
    QString text;      // Text
    RunFormat format;
    int picture = -1;  // Picture: index into the document's pictures
    QSizeF size;       // Picture: shown size in points
};

struct Paragraph {
    ParagraphFormat format;
    QList<Run> runs;
    // Character format of the paragraph mark: it sizes an empty paragraph.
    std::optional<RunFormat> mark;

    // The text runs joined, line breaks as '\n'; fields and pictures leave nothing.
    QString text() const;
    bool isEmpty() const { return runs.isEmpty(); }
};

} // namespace office
