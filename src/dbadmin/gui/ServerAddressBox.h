#pragma once

#include "environment/ServerAddress.h"

#include <QGroupBox>

class QComboBox;
class QLineEdit;
class QSpinBox;

// The fields of a server several stations share: name or address, port, database, user and how
// the connection is encrypted. A password has no field here: it is asked when the server wants one.
class ServerAddressBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit ServerAddressBox(QWidget* parent = nullptr);

    ServerAddress address() const;
    void setAddress(const ServerAddress& address);
    // Puts the focus on the field a problem of the address is about.
    void focusProblem();

signals:
    void edited();

private:
    QLineEdit* m_host = nullptr;
    QSpinBox* m_port = nullptr;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_user = nullptr;
    QComboBox* m_tls = nullptr;
};
