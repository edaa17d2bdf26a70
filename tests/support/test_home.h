#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Folders found through the build folder CTest names in the environment, kept out of the
// compiled code so that a clone in another folder compiles to the same objects: the fixtures
// under tests/fixtures of the source tree, and the folder under samples/ of the build folder where
// the running test case leaves documents for a person (samples/Engines/Suite.Case/SQLite for a
// case of an engine, samples/Suite.Case otherwise), its own so that no two cases write one path.
QString TestFixturesDir();
QString TestSamplesDir();

// Points MORVEX_HOME at a fresh temporary folder for the lifetime of the object and puts the
// previous value back afterwards, so no test ever touches a real home folder.
class ScopedTestHome {
public:
    ScopedTestHome();
    ~ScopedTestHome();
    ScopedTestHome(const ScopedTestHome &) = delete;
    ScopedTestHome &operator=(const ScopedTestHome &) = delete;

    QString path() const { return m_dir->path(); }
    QString filePath(const QString &name) const { return m_dir->filePath(name); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};
