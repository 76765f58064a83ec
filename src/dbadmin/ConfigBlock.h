#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines Pedalo keeps in a configuration file that is not its own (pg_hba.conf,
// postgresql.conf): one block between two marker lines. Planning it changes nothing outside the
// block, byte for byte, so that whatever the administrator wrote stays as it was; a second
// planning with the same lines finds nothing to do.
class ConfigBlock
{
public:
    enum class Change
    {
        None,
        Added,
        Replaced
    };

    struct Plan
    {
        Change change = Change::None;
        QByteArray content; // the whole file as it is to be written (unchanged with Change::None)
        QString error; // German; the file is left alone when the markers are damaged
    };

    static const QByteArray beginMarker;
    static const QByteArray endMarker;

    // The file `existing` with `lines` as Pedalo's block: its present block replaced where it
    // stands, or a new one appended at the end (where it overrides nothing the file says above).
    // Lines are written with the line ending the file uses.
    static Plan plan(const QByteArray& existing, const QStringList& lines);
    // The lines of Pedalo's block as the file holds them now; empty without a block.
    static QStringList lines(const QByteArray& existing);
};
