#pragma once

#include <QString>

class QFileDevice;

// The system's and Qt's texts for a failed file operation, in German: they reach the user inside
// German messages, while the system may speak English (strerror() in the C locale).
namespace SystemErrorText {

// German for a system error code (errno); empty for a code without a German text.
QString fromCode(int code);
// German for a text the system or Qt gave (QFile::errorString(), qt_error_string()); the text
// itself when it is none of the known ones, such as one already in German.
QString fromText(const QString& systemText);
// Why the file failed, in German: from its text, else from the kind of its error.
QString ofFile(const QFileDevice& file);

} // namespace SystemErrorText
