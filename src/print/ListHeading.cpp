#include "ListHeading.h"

#include "app/TKWProg.h"
#include "data/TPedalo.h"

ListHeading ListHeading::current()
{
    const TPedalo& settings = Pedalo();
    return {settings.Wettkampfdatum, settings.Ort, settings.Nummer, settings.Veranstalter, ProgEnv().Version};
}
