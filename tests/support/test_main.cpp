#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    // Never touch the user's real home folder, whatever a test forgets to set up.
    QTemporaryDir home;
    qputenv("MORVEX_HOME", home.path().toUtf8());
    // Nor the user's own folders of settings, caches, data and the session, where Qt (a file
    // dialog's state), LibreOffice and Chromium write: ctest runs the cases of a test at the same
    // moment, and no two may write one path. The programs a test starts take them too.
    QTemporaryDir user;
    for (const auto &[variable, name] : {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_CACHE_HOME", "cache"},
                                         std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_RUNTIME_DIR", "runtime"}}) {
        const QString folder = user.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        // Qt takes a session folder only when it is its owner's alone.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, folder.toUtf8());
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
