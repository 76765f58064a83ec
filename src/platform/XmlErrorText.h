#pragma once

#include <QString>

class QXmlStreamReader;

// Why an XML reader stopped, in German: the readers of sheets and forms name the fault inside
// German messages, and Qt's own texts are English unless a translation is loaded.
namespace XmlErrorText {

// A sentence that ends with a full stop, for the reader's error.
QString describe(const QXmlStreamReader& xml);

} // namespace XmlErrorText
