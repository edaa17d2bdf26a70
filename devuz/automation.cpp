/*
 * Offers the program's automation over D-Bus. A factory object hands out a new virtual object per
 * Create call; each one holds a company id and a data set, read and written through the standard
 * properties interface, until the client calls Release. The factory counts the live objects and
 * signals when the last is gone. The remaining functions parse the start switch and write or
 * remove the service file through which the bus can start the program on demand.
 */
#include "automation.h"

#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace devuz {

namespace {
const QString kObjectInterface = QStringLiteral("org.morvex.DevUz.IMorvexDevUz");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
} // namespace

QByteArray TMorvexDevUz::corps() const
{
    // m_hasCorps tells "nothing set" from a data set without rows: the first gives empty bytes,
    // the second a serialized packet.
    return m_hasCorps ? m_corps.toBytes() : QByteArray();
}

void TMorvexDevUz::setCorps(const QByteArray &Packet)
{
    if (Packet.isEmpty()) {
        m_corps = dataset::DataSet();
        m_hasCorps = false;
        return;
    }
    // If fromBytes throws, neither member has been touched, so the earlier data set stays in
    // force. setProperty turns that exception into an error reply.
    m_corps = dataset::DataSet::fromBytes(Packet);
    m_hasCorps = true;
}

// A virtual object gets no introspection data from its meta-object, so the XML is written by hand.
// Names and types must follow getProperty, setProperty and handleMessage: "i" is the int id, "ay"
// the byte array.
QString TMorvexDevUz::introspect(const QString &) const
{
    return QStringLiteral("<interface name=\"org.morvex.DevUz.IMorvexDevUz\">"
                          "<property name=\"SetCorpId\" type=\"i\" access=\"readwrite\"/>"
                          "<property name=\"SetCorps\" type=\"ay\" access=\"readwrite\"/>"
                          "<method name=\"Release\"/>"
                          "</interface>"
                          "<interface name=\"org.freedesktop.DBus.Properties\">"
                          "<method name=\"Get\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
                          "<arg name=\"property_name\" type=\"s\" direction=\"in\"/>"
                          "<arg name=\"value\" type=\"v\" direction=\"out\"/></method>"
                          "<method name=\"Set\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
                          "<arg name=\"property_name\" type=\"s\" direction=\"in\"/>"
                          "<arg name=\"value\" type=\"v\" direction=\"in\"/></method>"
                          "<method name=\"GetAll\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
                          "<arg name=\"props\" type=\"a{sv}\" direction=\"out\"/></method>"
                          "</interface>");
}

QDBusMessage TMorvexDevUz::getProperty(const QDBusMessage &message, const QString &Name) const
{
    if (Name == u"SetCorpId")
        return message.createReply(QVariant::fromValue(QDBusVariant(m_corpId)));
    if (Name == u"SetCorps")
        return message.createReply(QVariant::fromValue(QDBusVariant(corps())));
    return message.createErrorReply(QDBusError::UnknownProperty, Name);
}

QDBusMessage TMorvexDevUz::setProperty(const QDBusMessage &message, const QString &Name, const QVariant &Value)
{
    if (Name == u"SetCorpId") {
        // The type must match exactly, without conversion: a string "5" or a 64-bit integer is
        // refused and the stored id stays as it was.
        if (Value.metaType() != QMetaType::fromType<int>())
            return message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("SetCorpId takes an int32"));
        m_corpId = Value.toInt();
        return message.createReply();
    }
    if (Name == u"SetCorps") {
        if (Value.metaType() != QMetaType::fromType<QByteArray>())
            return message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("SetCorps takes bytes"));
        try {
            setCorps(Value.toByteArray());
        } catch (const dataset::Error &e) {
            return message.createErrorReply(QDBusError::InvalidArgs, QString::fromUtf8(e.what()));
        }
        return message.createReply();
    }
    return message.createErrorReply(QDBusError::UnknownProperty, Name);
}

// True means a reply was sent. False leaves the call to Qt, which answers with its own error for
// unknown methods; an unmatched member or a Get or Set with the wrong number of arguments ends
// that way.
bool TMorvexDevUz::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QVariantList args = message.arguments();
    QDBusMessage reply;
    if (message.interface() == kPropertiesInterface) {
        // value(0) gives an empty name when there are no arguments. An empty interface name is
        // accepted as meaning this object's own.
        const QString iface = args.value(0).toString();
        if (!iface.isEmpty() && iface != kObjectInterface)
            reply = message.createErrorReply(QDBusError::UnknownInterface, iface);
        else if (message.member() == u"Get" && args.size() == 2)
            reply = getProperty(message, args[1].toString());
        else if (message.member() == u"Set" && args.size() == 3)
            reply = setProperty(message, args[1].toString(), args[2].value<QDBusVariant>().variant());
        else if (message.member() == u"GetAll") {
            // A QVariantMap is already marshalled as a{sv}, so the values need no QDBusVariant
            // wrapper here.
            QVariantMap all{{QStringLiteral("SetCorpId"), m_corpId}, {QStringLiteral("SetCorps"), corps()}};
            reply = message.createReply(all);
        } else
            return false;
    } else if ((message.interface().isEmpty() || message.interface() == kObjectInterface)
               && message.member() == u"Release") {
        reply = message.createReply();
        // The reply goes out first, because the slot on released() unregisters this object's path.
        // Deletion is deferred since this method is still running on the object.
        connection.send(reply);
        Q_EMIT released();
        deleteLater();
        return true;
    } else {
        return false;
    }
    connection.send(reply);
    return true;
}

bool TDevUzAutomation::serveOn(QDBusConnection Connection)
{
    if (!Connection.isConnected())
        return false;
    if (!Connection.registerObject(QString::fromLatin1(kDevUzFactoryPath), this, QDBusConnection::ExportAllSlots))
        return false;
    // The name is claimed after the factory is registered, so a client that sees the name finds
    // the factory in place. If the claim fails, the factory is withdrawn again and m_connection
    // stays unchanged.
    if (!Connection.registerService(QString::fromLatin1(kDevUzService))) {
        Connection.unregisterObject(QString::fromLatin1(kDevUzFactoryPath));
        return false;
    }
    m_connection = Connection;
    return true;
}

// Needs a successful serveOn first, as the new object is registered on m_connection. The counter
// behind the path only goes up, so a released object's path is not handed to a later client.
QDBusObjectPath TDevUzAutomation::Create()
{
    auto *object = new TMorvexDevUz(this);
    const QString path = QString::fromLatin1(kDevUzFactoryPath) + QStringLiteral("/Object") + QString::number(++m_next);
    m_connection.registerVirtualObject(path, object);
    ++m_live;
    // The path is captured by value because it is needed long after Create returns. With two live
    // objects, the first release takes the count from 2 to 1 silently; the second reaches 0 and
    // emits lastReleased.
    connect(object, &TMorvexDevUz::released, this, [this, path] {
        m_connection.unregisterObject(path);
        if (--m_live == 0)
            Q_EMIT lastReleased();
    });
    return QDBusObjectPath(path);
}

// The first recognised switch wins and case is ignored: "-x /RegServer -automation" gives
// RegServer. Names are compared whole, so a program path beginning with a slash is passed over
// like an unknown switch.
TStartSwitch ParseStartSwitch(const QStringList &Arguments)
{
    for (const QString &arg : Arguments) {
        if (arg.size() < 2 || (arg[0] != u'/' && arg[0] != u'-'))
            continue;
        const QString name = arg.mid(1).toLower();
        if (name == u"regserver")
            return TStartSwitch::RegServer;
        if (name == u"unregserver")
            return TStartSwitch::UnregServer;
        if (name == u"automation" || name == u"embedding")
            return TStartSwitch::Automation;
    }
    return TStartSwitch::Normal;
}

QString ServiceFilePath()
{
    // Lies in the user's own data directory, so registration applies to that user's session bus
    // and not to the whole system.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/dbus-1/services/org.morvex.DevUz.service");
}

bool WriteServiceFile(const QString &Program)
{
    const QString path = ServiceFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an existing service file intact and makes commit return false.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The bus runs Exec through no shell: a path with blanks is quoted.
    QString exec = Program;
    if (exec.contains(u' '))
        exec = u'"' + exec + u'"';
    // The -automation switch is what ParseStartSwitch recognises when the bus starts the program.
    // Name must be the bus name the started program then claims, or activation does not complete.
    file.write("[D-BUS Service]\nName=org.morvex.DevUz\nExec=" + exec.toUtf8() + " -automation\n");
    return file.commit();
}

bool RemoveServiceFile()
{
    QFile file(ServiceFilePath());
    // A file that is not there counts as success, so unregistering twice does not fail.
    return !file.exists() || file.remove();
}

} // namespace devuz
