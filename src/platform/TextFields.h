#pragma once

#include <QString>

// The `index`-th (from 1) piece of `text` split at `separator`; empty when there is none.
QString extractField(const QString& text, QChar separator, int index);
// "1 Teilnehmer", "3 Teilnehmer": the number with the singular or plural noun.
QString countText(int number, const QString& singular, const QString& plural);
