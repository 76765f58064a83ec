#include "ResultPrintMarks.h"

#include "data/ParticipantColumn.h"
#include "data/Scoring.h"
#include "data/TournamentLists.h"
#include "platform/IniFile.h"

#include <QCryptographicHash>
#include <map>
#include <memory>

namespace {

const QString section = QStringLiteral("Ergebnislisten gedruckt");

// Keys are found without regard to case and may not hold "=": the group's text in hex.
QString keyOf(const QString& group)
{
    return QStringLiteral("Gruppe_") + QString::fromLatin1(group.toUtf8().toHex());
}

QStringList printedFields()
{
    QStringList fields {ParticipantColumn::startNumber, ParticipantColumn::surname, ParticipantColumn::firstName,
        ParticipantColumn::className};
    fields << Scoring::resultFields();
    return fields;
}

} // namespace

std::optional<ResultPrintMarks::Fingerprints> ResultPrintMarks::current(const TournamentLists& lists, QString* error)
{
    const QStringList fields = printedFields();
    const std::optional<ListRows> rows = lists.load(QStringLiteral("SELECT COALESCE(") + ParticipantColumn::group
            + QStringLiteral(", ''), ") + fields.join(QStringLiteral(", "))
            + QStringLiteral("\nFROM turnierdaten\nORDER BY 1, ") + ParticipantColumn::startNumber,
        {}, error);
    if (!rows)
        return std::nullopt;
    std::map<QString, std::unique_ptr<QCryptographicHash>> hashes;
    for (const QVariantList& row : rows->rows) {
        std::unique_ptr<QCryptographicHash>& hash = hashes[row.value(0).toString()];
        if (!hash)
            hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
        for (qsizetype column = 1; column < row.size(); ++column) {
            // Null and empty differ: a cleared result is not a result of 0.
            const QVariant& value = row[column];
            hash->addData(value.isNull() ? QByteArrayView("\x01") : QByteArrayView(value.toString().toUtf8()));
            hash->addData(QByteArrayView("\x00", 1));
        }
        hash->addData(QByteArrayView("\n"));
    }
    Fingerprints result;
    for (const auto& [group, hash] : hashes)
        result.insert(group, QString::fromLatin1(hash->result().toHex()));
    return result;
}

ResultPrintMarks::Fingerprints ResultPrintMarks::stored(const QString& iniFileName)
{
    IniFile ini(iniFileName);
    ini.load();
    Fingerprints result;
    for (const QString& key : ini.keys(section)) {
        if (!key.startsWith(QStringLiteral("Gruppe_"), Qt::CaseInsensitive))
            continue;
        const QString group = QString::fromUtf8(QByteArray::fromHex(key.mid(7).toLatin1()));
        result.insert(group, ini.readString(section, key));
    }
    return result;
}

bool ResultPrintMarks::store(
    const QString& iniFileName, const QStringList& groups, const Fingerprints& now, QString* error)
{
    IniFile ini(iniFileName);
    ini.load();
    for (const QString& group : groups)
        ini.writeString(section, keyOf(group), now.value(group));
    return ini.save(error);
}

QStringList ResultPrintMarks::changed(const Fingerprints& now, const Fingerprints& printed, const QStringList& order)
{
    QStringList result;
    for (const QString& group : order) {
        if (now.contains(group) && now.value(group) != printed.value(group))
            result << group;
    }
    return result;
}
