/*
 * Fills the about window from the program environment and blocks in exec() until the user closes
 * it.
 */
#include "ShowInfo.h"

#include "app/TKWProg.h"
#include "app/TfrmKWPInfoFRM.h"

void ShowInfo(QWidget* parent, const QString& title)
{
    const TKWProg& env = ProgEnv();
    TfrmKWPInfoFRM info(title.isEmpty() ? env.ProgName : title, TfrmKWPInfoFRM::versionLine(env.Version, env.Portable),
                        TKWProg::webAddress(), env.Copyright, parent);
    info.exec();
}
