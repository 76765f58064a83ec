#pragma once

#include <QString>

#include <functional>

class QPdfWriter;

// Writes a PDF file that is either complete or not there at all. `paint` draws the pages; false
// from it fails the file. A file the program keeps for the tournaments of `dataFolder` is refused
// before anything is drawn.
bool writePdfFile(const QString& fileName, const QString& dataFolder, const QString& title, const QString& creator,
    const std::function<bool(QPdfWriter& writer)>& paint, QString* error);
