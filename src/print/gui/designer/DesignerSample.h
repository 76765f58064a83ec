#pragma once

#include "print/certificate/CertificateVariables.h"

#include <QList>
#include <QString>

class ProgramEnvironment;
class TournamentData;

// A participant whose values fill the page while it is designed.
struct DesignerSample
{
    QString label;
    CertificateVariables::Sources sources;

    // A rider with a long name, for a form designed without a tournament open.
    static DesignerSample builtIn(const ProgramEnvironment& environment);
    // The riders of the open tournament (at most `limit`, by class and name), then the built-in
    // rider; only the built-in rider when no tournament is open or it cannot be read.
    static QList<DesignerSample> all(const ProgramEnvironment& environment, TournamentData* data, int limit = 500);
};
