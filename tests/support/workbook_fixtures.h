#pragma once

#include "test_home.h"

#include <QFile>
#include <QString>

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
