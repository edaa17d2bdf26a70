// What any Qt Widgets program of the program's shape costs on this machine, whatever it does: Qt
// loaded, a small dialog shown, a main window with a menu and a page viewer shown, and the end.
// Timed as a whole process, it is the part of a whole run of Morvex no work of its own can remove.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTextBrowser>
#include <QTimer>

#include <cstdlib>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDialog login;
    login.setWindowTitle(QStringLiteral("登录"));
    auto *title = new QLabel(QStringLiteral("Morvex 企业财务分析系统"), &login);
    title->setGeometry(0, 0, 300, 30);
    auto *password = new QLineEdit(&login);
    password->setGeometry(10, 40, 200, 24);
    login.resize(300, 120);
    // Accepted as soon as it is on the screen.
    QTimer::singleShot(0, &login, [&login] { QTimer::singleShot(0, &login, &QDialog::accept); });
    login.exec();

    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("文件(&F)"));
    auto *page = new QTextBrowser;
    window.setCentralWidget(page);
    page->setHtml(QStringLiteral("<p>营业收入</p><table><tr><td>2025年</td><td>1,234.00</td></tr></table>"));
    window.showMaximized();
    QTimer::singleShot(0, &window, [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); });
    const int result = QApplication::exec();
    // Ended as Morvex ends, without freeing what the system frees anyway.
    std::_Exit(result);
}
