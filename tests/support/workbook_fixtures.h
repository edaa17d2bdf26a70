#pragma once

#include "test_home.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// The importers' fixture workbooks (tests/fixtures/workbooks/import): a folder per layout as a
// user imports it (zp3/, bank/) and the special cases (cases/).
inline QString ImportFixtureFolder(const QString &group)
{
    return TestFixturesDir() + QStringLiteral("/workbooks/import/") + group;
}

// A fixture workbook by file name, whichever of those folders holds it; the readers' fixtures
// (tests/fixtures/workbooks) otherwise.
inline QString WorkbookFixture(const QString &name)
{
    for (const char *group : {"zp3", "bank", "cases"}) {
        const QString path = ImportFixtureFolder(QString::fromLatin1(group)) + u'/' + name;
        if (QFile::exists(path))
            return path;
    }
    return TestFixturesDir() + QStringLiteral("/workbooks/") + name;
}

// A real .xls fixture (by file name, as WorkbookFixture finds it) saved at path with the character
// at place of its text text (held once, as UTF-16, in its string table or a cell) made half of one:
// a lone surrogate, which a workbook another program wrote can hold.
inline void SaveWithHalfCharacter(const QString &fixture, const QString &text, qsizetype place, const QString &path)
{
    QFile in(WorkbookFixture(fixture));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << fixture.toStdString();
    QByteArray bytes = in.readAll();
    QByteArray wide;
    for (const QChar c : text)
        wide.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    const qsizetype at = bytes.indexOf(wide);
    ASSERT_GE(at, 0) << text.toStdString();
    ASSERT_EQ(bytes.indexOf(wide, at + 1), -1) << text.toStdString();
    bytes[at + 2 * place] = char(0x00);
    bytes[at + 2 * place + 1] = char(0xD8);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
}
