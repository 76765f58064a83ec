#include "ServerSql.h"

#include <QList>

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// An ORDER BY list being read: where it began (in parentheses) and what its current item has said.
struct OrderList
{
    int depth = 0;
    bool descending = false;
    bool nullsGiven = false;
};

// The file engine sorts null before every value, the server after: each item of an ORDER BY gets
// the file engine's place for null (first ascending, last descending) unless it names one itself.
void closeOrderItem(QString& out, OrderList& list)
{
    // Right after the item, before the blanks that end it.
    qsizetype end = out.size();
    while (end > 0 && out[end - 1].isSpace())
        --end;
    if (!list.nullsGiven)
        out.insert(end, list.descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    list.descending = false;
    list.nullsGiven = false;
}

} // namespace

QByteArray ServerSql::translate(const QString& sql, int* parameters)
{
    QString out;
    out.reserve(sql.size() + 32);
    int parameter = 0;
    int depth = 0;
    QList<OrderList> orders;
    // The word before the current one, to find "ORDER BY".
    QString previousWord;
    const qsizetype size = sql.size();
    const auto endsList = [&](int atDepth) { return !orders.isEmpty() && orders.last().depth == atDepth; };
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++parameter);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quote inside is written twice, so the literal ends at the first single one.
            const bool name = c == QLatin1Char('"');
            out += c;
            for (++i; i < size; ++i) {
                const QChar inner = sql[i];
                out += name && inner.unicode() < 128 ? inner.toLower() : inner;
                if (inner == c) {
                    if (i + 1 < size && sql[i + 1] == c) {
                        out += c;
                        ++i;
                        continue;
                    }
                    break;
                }
            }
        } else if (c == QLatin1Char('-') && i + 1 < size && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? size : end;
            out += QStringView(sql).sliced(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('/') && i + 1 < size && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? size : end + 2;
            out += QStringView(sql).sliced(i, stop - i);
            i = stop - 1;
        } else if (isWordCharacter(c)) {
            qsizetype end = i;
            while (end < size && isWordCharacter(sql[end]))
                ++end;
            const QString word = sql.mid(i, end - i).toUpper();
            if (endsList(depth)) {
                static const QStringList ends {QStringLiteral("LIMIT"), QStringLiteral("OFFSET"),
                    QStringLiteral("FETCH"), QStringLiteral("FOR"), QStringLiteral("UNION"), QStringLiteral("EXCEPT"),
                    QStringLiteral("INTERSECT")};
                if (ends.contains(word)) {
                    closeOrderItem(out, orders.last());
                    orders.removeLast();
                } else if (word == QLatin1String("DESC")) {
                    orders.last().descending = true;
                } else if (word == QLatin1String("NULLS")) {
                    orders.last().nullsGiven = true;
                }
            }
            out += QStringView(sql).sliced(i, end - i);
            if (word == QLatin1String("BY") && previousWord == QLatin1String("ORDER"))
                orders.append(OrderList {depth});
            previousWord = word;
            i = end - 1;
        } else {
            if (c == QLatin1Char('(')) {
                ++depth;
            } else if (c == QLatin1Char(')') || c == QLatin1Char(';') || c == QLatin1Char(',')) {
                if (endsList(depth)) {
                    closeOrderItem(out, orders.last());
                    if (c != QLatin1Char(','))
                        orders.removeLast();
                }
                if (c == QLatin1Char(')'))
                    --depth;
            }
            out += c;
        }
    }
    while (!orders.isEmpty()) {
        closeOrderItem(out, orders.last());
        orders.removeLast();
    }
    if (parameters)
        *parameters = parameter;
    return out.toUtf8();
}

QString ServerSql::quotedName(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}
