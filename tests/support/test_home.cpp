#include "test_home.h"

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
