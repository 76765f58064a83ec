#include "EnvironmentFixture.h"

#include "environment/ProgramEnvironment.h"
#include "support/IsolatedHome.h"

#include <QLocale>

void buildTestEnvironment(const IsolatedHome& home)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    programEnvironment() = ProgramEnvironment(home.executable());
    programEnvironment().build();
    programEnvironment().setDataFolder(home.path() + QStringLiteral("/Daten/"));
    programEnvironment().setFormsFolder(home.path() + QStringLiteral("/Daten/Formulare/"));
}
