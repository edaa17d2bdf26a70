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
// under tests/fixtures of the source tree, and samples/ of the build folder where tests leave
// documents for a person.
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
