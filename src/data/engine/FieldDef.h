#pragma once

#include <QString>
#include <QVariant>
#include <functional>

// One field of a table definition. Text lengths count characters; the dataset refuses longer
// text instead of cutting it.
struct FieldDef
{
    enum class Kind
    {
        Boolean,
        Integer,
        Date,
        Float,
        Text,
        AutoIncrement,
        Calculated
    };

    // Reads another field of the same record by name (for calculated fields).
    using Getter = std::function<QVariant(const QString& field)>;
    using Calculation = std::function<QVariant(const Getter& value)>;

    QString name;
    Kind kind = Kind::Integer;
    int length = 0;
    bool required = false;
    Calculation calculate; // only for Kind::Calculated: computed when a record is fetched

    bool isStored() const { return kind != Kind::Calculated; }
    bool isText() const { return kind == Kind::Text || kind == Kind::Calculated; }
};
