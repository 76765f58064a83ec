#pragma once

#include "print/report/PreparedReport.h"

class Prompter;
class QPrinter;

// Sends prepared list pages to a printer, each page once per copy, and tells the user when
// the printer cannot take them.
class ListPrinter
{
public:
    static bool print(Prompter& prompter, const PreparedReport& report, QPrinter& printer, int copies = 1);
};
