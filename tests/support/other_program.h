#pragma once

// Another program on an embedded (SQLite) database, as DevUz or the program of a second desktop
// is: a connection of its own in a process of its own (morvex_other_program).

#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

// Runs Statements on File in another program, which then closes its connection and ends; the
// first column of each row read, in order. A test failure when it does not end well.
QStringList RunOtherProgram(const QString &File, const QStringList &Statements);

// Another program that has read File in write-ahead mode, as the program's own sessions do, and
// keeps its connection open while the object lives.
class OtherProgramHolding {
public:
    explicit OtherProgramHolding(const QString &File);
    ~OtherProgramHolding();
    OtherProgramHolding(const OtherProgramHolding &) = delete;
    OtherProgramHolding &operator=(const OtherProgramHolding &) = delete;

    bool holding() const { return m_holding; }
    qint64 pid() const;
    // Closes the connection and ends the program.
    void end();

private:
    std::unique_ptr<QProcess> m_process;
    bool m_holding = false;
};

// The files in Folder and below that the process Pid has open and the system says are deleted.
QStringList DeletedFilesHeld(qint64 Pid, const QString &Folder);

// After a path the running program took, its embedded database File is still one database for
// every program: another program writes and closes; then no journal file this program has open is
// deleted, a third connection and this program read that write, and another program reads this
// program's next one.
void ExpectDatabaseStillShared(const QString &File);
