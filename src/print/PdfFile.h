#pragma once

#include <QString>

#include <functional>

class QPdfWriter;

// Writes a PDF file that is either complete or not there at all. `paint` draws the pages; false
// from it fails the file. Whoever lets the user choose the file keeps it off the tournament's own
// files (ManagedFiles) first.
bool writePdfFile(const QString& fileName, const QString& title, const QString& creator,
                  const std::function<bool(QPdfWriter& writer)>& paint, QString* error);
