#include "outside_programs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

TProgramLocator &locator()
{
    static TProgramLocator l;
    return l;
}

TProgramStarter &starter()
{
    static TProgramStarter s;
    return s;
}

QString besideProgram(const QString &name)
{
    const QFileInfo file(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

QString realLocation(const QString &name)
{
    if (name == u"DevUz" || name == u"Import" || name == u"Tovrain")
        return besideProgram(name);
    if (name == u"calc") {
        for (const char *program : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk",
                                    "qalculate-qt", "xcalc"}) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
            if (!path.isEmpty())
                return path;
        }
        return QString();
    }
    if (name == u"open")
        return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return QString();
}

} // namespace

QString LocateOutsideProgram(const QString &Name)
{
    return locator() ? locator()(Name) : realLocation(Name);
}

bool StartOutsideProgram(const QString &Path, const QStringList &Arguments)
{
    if (starter())
        return starter()(Path, Arguments);
    // Programs that have Chinese texts (the desktop's calculator) speak Chinese like Morvex.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN:zh"));
    QProcess process;
    process.setProgram(Path);
    process.setArguments(Arguments);
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

void SetProgramLocator(TProgramLocator Locator)
{
    locator() = std::move(Locator);
}

void SetProgramStarter(TProgramStarter Starter)
{
    starter() = std::move(Starter);
}
