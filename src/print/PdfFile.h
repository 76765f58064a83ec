#pragma once

#include <QString>

#include <functional>

class QPdfWriter;

// Writes a PDF file that is either complete or not there at all, and never over one of the
// tournament's own files. `paint` draws the pages; false from it fails the file.
bool writePdfFile(const QString& fileName, const QString& title, const QString& creator,
                  const std::function<bool(QPdfWriter& writer)>& paint, QString* error);
