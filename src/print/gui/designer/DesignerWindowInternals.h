#pragma once

// Helpers shared by the files that implement DesignerWindow; nothing outside DesignerWindow uses them.

#include <QString>

namespace DesignerWindowInternals {

inline const QString templateFilter = QStringLiteral("Formulare (*.fr3)");

} // namespace DesignerWindowInternals
