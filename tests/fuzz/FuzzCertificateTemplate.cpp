// Feeds arbitrary bytes to the certificate template reader: a file is refused with a reason or
// read into a template of at least one page, and a document read is written back as one that
// reads again into the same file.
#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/TemplateDocument.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

// A form naming a font this computer lacks makes Qt load the font that stands in; Qt keeps the
// loaded fonts in a per-thread cache that the leak check at exit still finds.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QFontDatabasePrivate::load\nleak:libQt6Gui.so\nleak:libfreetype.so\nleak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Fonts and pictures need a GUI application, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString fileName = QStringLiteral("Urkunde.fr3");
    QString error;
    const std::optional<TemplateDocument> document =
        TemplateDocument::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), fileName, &error);
    if (!document) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    // Saved and read again, it is saved as the same file.
    const QByteArray saved = document->toXml();
    const std::optional<TemplateDocument> again = TemplateDocument::parse(saved, fileName, &error);
    if (!again || again->toXml() != saved)
        std::abort();
    QStringList notes;
    const auto form = CertificateTemplate::fromDocument(*document, fileName, &error, &notes);
    if ((!form && error.isEmpty()) || (form && form->pages.empty()))
        std::abort();
    return 0;
}
