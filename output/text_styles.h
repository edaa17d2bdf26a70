#pragma once

// The text styles A to F of table db_font as the Word writers load them: per user the chosen
// (isdefault = 1) row of each letter, else the system's row (userid 0). A = report title lines
// and heading 1, B = headings 2 and 3 and lead texts, C = body text and its line spacing,
// D = table titles and text in tables, E and F only loaded.

#include <QString>

#include <array>

struct TTextStyles {
    std::array<QString, 6> FontNames;  // index 0..5 = A..F; empty when the letter has no row
    std::array<QString, 6> FontSizes;  // points, after FontSizeToPoints
    std::array<QString, 6> FontColors; // fd_Color as stored; no writer applies it
    QString BodyLineSpacing;           // fd_hang of style C: "0" single, "1" one and a half, "2" double
};

// The writers' font where no text style names one.
inline const QString Songti = QStringLiteral("宋体");

// The Chinese size names of db_font in points ("五号" → "10.5"); any other text unchanged.
QString FontSizeToPoints(const QString &SizeName);

// The report writer's rule, six styles: the user's own default row of a letter, else the row of
// userid 0. Database errors propagate.
TTextStyles LoadTextStyles(int UserId);

// The comparison exports' rule, styles A to D: a default row of the user or of userid 0 (the
// first the database returns), else any row of userid 0.
TTextStyles LoadDefaultTextStyles(int UserId);
