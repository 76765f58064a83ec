#pragma once

#include <QString>
#include <QTemporaryDir>

// Points home, documents, desktop, application data and the settings store into a temporary
// folder, so that no test touches a real user's files or settings. Create it before anything
// asks for a standard path.
class IsolatedHome
{
public:
    IsolatedHome();
    ~IsolatedHome();

    QString path() const { return m_dir.path(); }
    QString documents() const { return path() + QStringLiteral("/Documents"); }
    QString desktop() const { return path() + QStringLiteral("/Desktop"); }
    QString appData() const; // the generic data folder as the program sees it
    // A program folder with an executable file name inside the home, for environment tests.
    QString executable() const { return path() + QStringLiteral("/programm/pedalo"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};
