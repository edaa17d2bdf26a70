#pragma once

// DevUz's automation object on the session bus: the service "org.morvex.DevUz" holds the factory
// /MorvexDevUz, whose Create returns the path of a new object with the read-write properties
// SetCorpId (a company id) and SetCorps (a company list as a data packet) and a method Release.
// Nothing in either program creates such an object; it is served so that a caller can hand over a
// company this way.

#include "dataset/dataset.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>

namespace devuz {

inline constexpr char kDevUzService[] = "org.morvex.DevUz";
inline constexpr char kDevUzFactoryPath[] = "/MorvexDevUz";

// One object: answers its interface org.morvex.DevUz.IMorvexDevUz and the standard properties
// interface itself, so that a refused value comes back to the caller as an error with its message.
class TMorvexDevUz : public QDBusVirtualObject {
    Q_OBJECT

public:
    explicit TMorvexDevUz(QObject *parent = nullptr) : QDBusVirtualObject(parent) {}

    int corpId() const { return m_corpId; }
    void setCorpId(int Id) { m_corpId = Id; }
    // The packet of the held company list; empty while it holds none.
    QByteArray corps() const;
    // Loads a packet (empty: none); dataset::Error for one that is no data set, which changes nothing.
    void setCorps(const QByteArray &Packet);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

Q_SIGNALS:
    void released();

private:
    QDBusMessage getProperty(const QDBusMessage &message, const QString &Name) const;
    QDBusMessage setProperty(const QDBusMessage &message, const QString &Name, const QVariant &Value);

    int m_corpId = 0;
    dataset::DataSet m_corps;
    bool m_hasCorps = false;
};

class TDevUzAutomation : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.morvex.DevUz.MorvexDevUz")

public:
    explicit TDevUzAutomation(QObject *parent = nullptr) : QObject(parent) {}

    // Owns the service name and serves the factory on Connection; false when either is refused
    // (no bus, another DevUz owns the name).
    bool serveOn(QDBusConnection Connection);
    int objectCount() const { return m_live; }

public Q_SLOTS:
    QDBusObjectPath Create();

Q_SIGNALS:
    // The last object created was released.
    void lastReleased();

private:
    QDBusConnection m_connection{QString()};
    int m_next = 0;
    int m_live = 0;
};

// How the program was started: to register or unregister its service, by the bus for automation,
// or normally. "/regserver", "-REGSERVER" … (slash or minus, any case).
enum class TStartSwitch { Normal, RegServer, UnregServer, Automation };
TStartSwitch ParseStartSwitch(const QStringList &Arguments);

// The D-Bus service file of DevUz in the user's data folder
// ($XDG_DATA_HOME/dbus-1/services/org.morvex.DevUz.service).
QString ServiceFilePath();
// Writes it, naming Program with "-automation" as what the bus starts; false on failure.
bool WriteServiceFile(const QString &Program);
// Removes it; true when it is gone.
bool RemoveServiceFile();

} // namespace devuz
