#include "LiveDisplayPages.h"

#include <QUrl>

namespace {
QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray head(const QString& title)
{
    return QByteArray("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>")
        + escaped(title) + "</title>\n<link rel=\"stylesheet\" href=\"" + LiveDisplayPages::stylePath
        + "\">\n<script src=\"" + LiveDisplayPages::scriptPath + "\" defer></script>\n"
        + "<noscript><meta http-equiv=\"refresh\" content=\"" + QByteArray::number(LiveDisplayPages::reloadSeconds)
        + "\"></noscript>\n</head>\n";
}

QByteArray waitingText(int waiting)
{
    if (waiting == 1)
        return "1 Teilnehmer ist noch nicht gefahren";
    return QByteArray::number(waiting) + " Teilnehmer sind noch nicht gefahren";
}

QByteArray groupSection(const LiveDisplayContent::Group& group)
{
    QByteArray html = "<section>\n<h2>" + escaped(group.heading) + "</h2>\n";
    if (group.rows.isEmpty()) {
        html += "<p class=\"leer\">Noch keine Ergebnisse</p>\n";
    } else {
        html += "<table>\n<thead><tr><th class=\"platz\">Platz</th><th class=\"name\">Name</th>"
                "<th class=\"punkte\">Fehlerpunkte</th><th class=\"zeit\">Zeit (s)</th></tr></thead>\n<tbody>\n";
        for (const LiveDisplayContent::Row& row : group.rows) {
            html += "<tr><td class=\"platz\">" + escaped(row.place) + "</td><td class=\"name\">" + escaped(row.name)
                + "</td><td class=\"punkte\">" + escaped(row.points) + "</td><td class=\"zeit\">" + escaped(row.time)
                + "</td></tr>\n";
        }
        html += "</tbody>\n</table>\n";
    }
    if (group.waiting > 0)
        html += "<p class=\"wartend\">" + waitingText(group.waiting) + "</p>\n";
    return html + "</section>\n";
}
} // namespace

QByteArray LiveDisplayPages::groupPath(const QString& group)
{
    // A rider without a group has one name no group can have.
    if (group.trimmed().isEmpty())
        return "/ohne-gruppe";
    return "/gruppe/" + QUrl::toPercentEncoding(group);
}

QByteArray LiveDisplayPages::page(const LiveDisplayContent& content, int group, const QByteArray& stand)
{
    const bool one = group >= 0 && group < content.groups.size();
    QByteArray html
        = head(one ? content.groups[group].heading + QStringLiteral(" – Ergebnisse") : QStringLiteral("Ergebnisse"));
    html += "<body data-stand=\"" + escaped(QString::fromLatin1(stand)) + "\">\n<nav id=\"gruppen\">\n<a href=\"/\""
        + (one ? "" : " aria-current=\"page\"") + ">Alle Gruppen</a>\n";
    for (int i = 0; i < content.groups.size(); ++i) {
        html += "<a href=\"" + groupPath(content.groups[i].name) + '"'
            + (one && i == group ? " aria-current=\"page\"" : "") + '>' + escaped(content.groups[i].heading) + "</a>\n";
    }
    html += "</nav>\n<main id=\"inhalt\">\n";
    if (content.groups.isEmpty())
        html += "<p class=\"leer\">Keine Gruppe gewählt.</p>\n";
    for (int i = 0; i < content.groups.size(); ++i) {
        if (!one || i == group)
            html += groupSection(content.groups[i]);
    }
    return html + "</main>\n</body>\n</html>\n";
}

QByteArray LiveDisplayPages::notFoundPage()
{
    return head(QStringLiteral("Nicht gefunden"))
        + "<body>\n<main>\n<p class=\"leer\">Diese Seite gibt es nicht. <a href=\"/\">Zu den Ergebnissen</a></p>\n"
          "</main>\n</body>\n</html>\n";
}

QByteArray LiveDisplayPages::styleSheet()
{
    // White on black as on the display window, readable on a phone in the sun as on a laptop.
    return "html{background:#000;color:#fff;font-family:\"Liberation Sans\",Arial,sans-serif;font-size:18px}\n"
           "body{margin:0 auto;max-width:60rem;padding:0.5rem 0.75rem 2rem}\n"
           "nav{display:flex;flex-wrap:wrap;gap:0.4rem;margin:0.25rem 0 0.75rem}\n"
           "nav a{color:#fff;border:1px solid #888;border-radius:0.3rem;padding:0.3rem 0.6rem;text-decoration:none}\n"
           "nav a[aria-current]{background:#ffdd00;border-color:#ffdd00;color:#000;font-weight:bold}\n"
           "h2{color:#ffdd00;font-size:1.5rem;margin:1.25rem 0 0.4rem}\n"
           "table{border-collapse:collapse;width:100%}\n"
           "th{border-bottom:2px solid #fff;text-align:left;padding:0.3rem 0.4rem}\n"
           "td{padding:0.35rem 0.4rem;vertical-align:top}\n"
           "tbody tr:nth-child(even){background:#262626}\n"
           ".platz{text-align:right;font-weight:bold;width:3.5rem}\n"
           ".punkte{text-align:center;width:6rem}\n"
           ".zeit{text-align:right;width:5rem;white-space:nowrap}\n"
           ".name{overflow-wrap:anywhere}\n"
           ".leer,.wartend{color:#ddd}\n"
           "@media (max-width:30rem){html{font-size:16px}.punkte{width:auto}th.punkte{font-size:0}"
           "th.punkte::after{content:\"Punkte\";font-size:1rem}}\n";
}

QByteArray LiveDisplayPages::script()
{
    // Asks for the stand of the content and, when it has changed, puts the new page in place of
    // the old one; the page shown stays where it is scrolled to.
    return "'use strict';\n"
           "(function () {\n"
           "  function poll() {\n"
           "    fetch('"
        + QByteArray(standPath)
        + "', {cache: 'no-cache'}).then(function (answer) {\n"
          "      return answer.ok ? answer.json() : null;\n"
          "    }).then(function (stand) {\n"
          "      if (!stand || stand.stand === document.body.dataset.stand) return null;\n"
          "      return fetch(location.pathname, {cache: 'no-store'}).then(function (answer) {\n"
          "        return answer.ok ? answer.text() : null;\n"
          "      }).then(function (text) {\n"
          "        if (!text) return;\n"
          "        var page = new DOMParser().parseFromString(text, 'text/html');\n"
          "        ['gruppen', 'inhalt'].forEach(function (id) {\n"
          "          var fresh = page.getElementById(id), shown = document.getElementById(id);\n"
          "          if (fresh && shown) shown.replaceWith(document.adoptNode(fresh));\n"
          "        });\n"
          "        document.body.dataset.stand = page.body.dataset.stand;\n"
          "      });\n"
          "    }).catch(function () {}).then(function () {\n"
          "      setTimeout(poll, "
        + QByteArray::number(pollSeconds * 1000)
        + ");\n"
          "    });\n"
          "  }\n"
          "  setTimeout(poll, "
        + QByteArray::number(pollSeconds * 1000)
        + ");\n"
          "})();\n";
}

QByteArray LiveDisplayPages::standJson(const QByteArray& stand)
{
    // The stand is made of digits and letters only; it needs no escaping in JSON.
    return "{\"stand\":\"" + stand + "\"}\n";
}
