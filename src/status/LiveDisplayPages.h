#pragma once

#include "status/LiveDisplayContent.h"

#include <QByteArray>
#include <QString>

// The pages of the live display in a browser, written from the same content as the display
// window: all chosen groups on one page, or one group on its own. Every text from the tournament
// is HTML-escaped; nothing of a request ever reaches a page. Script and style come from files of
// their own, so that the pages run under a policy that allows no inline code.
class LiveDisplayPages
{
public:
    static constexpr const char* stylePath = "/anzeige.css";
    static constexpr const char* scriptPath = "/anzeige.js";
    static constexpr const char* standPath = "/stand.json";
    static constexpr const char* qrCodePath = "/qr.svg";
    // Without a script the page reloads itself this often.
    static constexpr int reloadSeconds = 15;
    // The script asks this often whether the content has changed.
    static constexpr int pollSeconds = 2;

    // The path of one group's page, percent-encoded as a browser sends it.
    static QByteArray groupPath(const QString& group);

    // The page of every group (`group` < 0) or of the group at that index. `stand` names the
    // content, so that the script can tell when it has changed.
    static QByteArray page(const LiveDisplayContent& content, int group, const QByteArray& stand);
    static QByteArray notFoundPage();
    static QByteArray styleSheet();
    static QByteArray script();
    static QByteArray standJson(const QByteArray& stand);
};
