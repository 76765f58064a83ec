/*
 * Holds the one status object, created on the first call.
 */
#include "TKWDBStatus.h"

TKWDBStatus& DBStatus()
{
    static TKWDBStatus status;
    return status;
}
