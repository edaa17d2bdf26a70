#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

ScopedTestHome::ScopedTestHome()
    : m_dir(std::make_unique<QTemporaryDir>())
{
    m_hadPrevious = qEnvironmentVariableIsSet("MORVEX_HOME");
    m_previous = qgetenv("MORVEX_HOME");
    qputenv("MORVEX_HOME", m_dir->path().toUtf8());
}

ScopedTestHome::~ScopedTestHome()
{
    if (m_hadPrevious)
        qputenv("MORVEX_HOME", m_previous);
    else
        qunsetenv("MORVEX_HOME");
}

namespace {

QString buildFolder()
{
    const QString folder = qEnvironmentVariable("MORVEX_TEST_BINARY_DIR");
    if (folder.isEmpty())
        ADD_FAILURE() << "MORVEX_TEST_BINARY_DIR is not set: run the tests through ctest";
    return folder;
}

} // namespace

QString TestFixturesDir()
{
    // The source tree is the one the build folder was configured from.
    QFile cache(buildFolder() + QStringLiteral("/CMakeCache.txt"));
    if (cache.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QByteArray key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
        while (!cache.atEnd()) {
            const QByteArray line = cache.readLine().trimmed();
            if (line.startsWith(key))
                return QString::fromUtf8(line.mid(key.size())) + QStringLiteral("/tests/fixtures");
        }
    }
    ADD_FAILURE() << "no source folder in the build folder's CMakeCache.txt";
    return {};
}

QString TestSamplesDir()
{
    // A folder of the running case: ctest runs the cases of a test (its SQLite and PostgreSQL
    // ones) at the same moment, and a case refills its folder. Made here: a test that writes
    // straight into it may be the first to run in a new build.
    QString samples = buildFolder() + QStringLiteral("/samples");
    if (const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info())
        samples += u'/' + QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name());
    QDir().mkpath(samples);
    return samples;
}
