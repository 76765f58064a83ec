#include "ServerAddressBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {
QLineEdit* lineEdit(const char* objectName, const QString& accessibleName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setAccessibleName(accessibleName);
    edit->setMaxLength(255);
    return edit;
}
} // namespace

ServerAddressBox::ServerAddressBox(QWidget* parent)
    : QGroupBox(QStringLiteral("Server"), parent)
{
    setObjectName(QStringLiteral("serverAddressBox"));
    m_host = lineEdit("serverHostEdit", QStringLiteral("Server"), this);
    // Short enough to be read whole at the dialog's first width.
    m_host->setPlaceholderText(QStringLiteral("Name oder z. B. 192.168.1.20"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("serverPortEdit"));
    m_port->setAccessibleName(QStringLiteral("Port"));
    m_port->setRange(1, 65535);
    m_port->setGroupSeparatorShown(false);
    m_database = lineEdit("serverDatabaseEdit", QStringLiteral("Datenbank"), this);
    m_user = lineEdit("serverUserEdit", QStringLiteral("Benutzer"), this);
    m_tls = new QComboBox(this);
    m_tls->setObjectName(QStringLiteral("serverTlsBox"));
    m_tls->setAccessibleName(QStringLiteral("Verschlüsselung"));
    m_tls->addItem(QStringLiteral("verschlüsselt"), int(ServerAddress::Tls::Required));
    m_tls->addItem(QStringLiteral("verschlüsselt, Zertifikat prüfen"), int(ServerAddress::Tls::Verified));
    m_tls->setToolTip(QStringLiteral("Im Netz der Schule wird die Verbindung immer verschlüsselt. "
                                     "\"Zertifikat prüfen\" braucht das Zertifikat des Servers auf dieser Station."));

    auto* form = new QFormLayout(this);
    const auto addRow = [this, form](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(QStringLiteral("&Server:"), m_host);
    addRow(QStringLiteral("P&ort:"), m_port);
    addRow(QStringLiteral("Daten&bank:"), m_database);
    addRow(QStringLiteral("Ben&utzer:"), m_user);
    addRow(QStringLiteral("Verschlüsselun&g:"), m_tls);

    for (QLineEdit* edit : {m_host, m_database, m_user})
        connect(edit, &QLineEdit::textEdited, this, &ServerAddressBox::edited);
    connect(m_port, &QSpinBox::valueChanged, this, &ServerAddressBox::edited);
    connect(m_tls, &QComboBox::currentIndexChanged, this, &ServerAddressBox::edited);
    setAddress({});
}

ServerAddress ServerAddressBox::address() const
{
    ServerAddress address;
    address.host = m_host->text().trimmed();
    address.port = m_port->value();
    address.database = m_database->text().trimmed();
    address.user = m_user->text().trimmed();
    address.tls = ServerAddress::Tls(m_tls->currentData().toInt());
    return address;
}

void ServerAddressBox::setAddress(const ServerAddress& address)
{
    m_host->setText(address.host);
    m_port->setValue(address.port);
    m_database->setText(address.database);
    m_user->setText(address.user);
    m_tls->setCurrentIndex(qMax(0, m_tls->findData(int(address.tls))));
}

void ServerAddressBox::focusProblem()
{
    const ServerAddress typed = address();
    QWidget* field = m_host;
    if (!typed.host.isEmpty() && !typed.host.contains(QLatin1Char(' ')))
        field = typed.database.isEmpty() ? static_cast<QWidget*>(m_database) : m_user;
    field->setFocus();
}
