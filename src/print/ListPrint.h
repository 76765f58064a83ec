#pragma once

#include "print/ListCatalog.h"
#include "print/report/ReportGenerator.h"

#include <memory>

// Runs a list's query on the shared query of the data module and sets up the generator of its
// pages. Null when the query cannot run (no message) or holds no participant (the list's message).
class ListPrint
{
public:
    static std::unique_ptr<ReportGenerator> prepare(const ListEntry& entry);
};
