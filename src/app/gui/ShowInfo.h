#pragma once

#include <QString>

class QWidget;

// Shows the about window; an empty title means the program name.
void ShowInfo(QWidget* parent, const QString& title);
