#include "CliSheetImport.h"

#include "cli/CliPrompter.h"
#include "data/TournamentData.h"
#include "import/SheetImport.h"

#include <QTextStream>

int CliSheetImport::run(TournamentData& data, const Options& options, CliPrompter& prompter)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    SheetImport import(data);
    if (!import.open(options.file, options.sheet)) {
        err << SheetImport::unreadableMessage(options.file, import.errorString()) << Qt::endl;
        return 1;
    }
    QString error;
    if (!import.mapping().applyOverrides(options.map, import.header(), &error)) {
        err << error << Qt::endl;
        return 2;
    }
    out << "Zuordnung: " << import.mapping().describe(import.header()) << Qt::endl;
    if (!import.mapping().canStart()) {
        err << import.mapping().missingFields() << Qt::endl;
        return 1;
    }
    import.chooseSexForAll(options.sex);
    if (!import.analyse(options.classFilter)) {
        err << SheetImport::unreadableMessage(options.file, import.errorString()) << Qt::endl;
        return 1;
    }
    for (const QString& line : SheetImport::previewLines(import.preview()))
        out << line << Qt::endl;
    out.flush();
    // The command line is the confirmation.
    import.setHooks({.confirmDeleteExisting = [&options] { return options.replace; }});
    prompter.show(import.readData(options.classFilter, options.replace).report);
    // Below the summary, so that whoever reads the output knows whom to add by hand.
    for (const QString& line : import.reportedLines())
        err << line << Qt::endl;
    return import.completed() ? 0 : 1;
}
