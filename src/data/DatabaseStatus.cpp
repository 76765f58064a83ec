/*
 * Provides the one DatabaseStatus all callers share, created on the first call.
 */
#include "DatabaseStatus.h"

DatabaseStatus& databaseStatus()
{
    static DatabaseStatus status;
    return status;
}
