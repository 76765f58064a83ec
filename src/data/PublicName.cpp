#include "PublicName.h"

QString PublicName::of(const QString& firstName, const QString& surname, const QString& className, Names names)
{
    const QString first = firstName.trimmed();
    const QString last = surname.trimmed();
    QString shown;
    if (names == Names::Full) {
        shown = (first + QLatin1Char(' ') + last).trimmed();
    } else {
        // A rider known only by his surname keeps no more of it than the initial.
        const QString initial
            = last.isEmpty() ? QString() : last.left(last.at(0).isHighSurrogate() ? 2 : 1).toUpper() + QLatin1Char('.');
        shown = (first + QLatin1Char(' ') + initial).trimmed();
    }
    const QString grade = className.trimmed();
    if (grade.isEmpty())
        return shown;
    return shown.isEmpty() ? grade : shown + QStringLiteral(", ") + grade;
}
