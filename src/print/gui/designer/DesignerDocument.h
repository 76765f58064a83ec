#pragma once

#include "print/certificate/CertificateRenderer.h"
#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/CertificateVariables.h"
#include "print/certificate/TemplateDocument.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

// The template being designed: the file's tree, which every change edits, and what it draws,
// prepared for one sample participant by the same renderer as the preview and the printout.
class DesignerDocument
{
public:
    using Path = QList<int>;

    // Takes the tree as the document; false with the German reason when it draws nothing.
    bool reset(TemplateDocument document, const QString& fileName, QString* error);

    const TemplateDocument& document() const { return m_document; }
    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    // The variables of the sample participant the pages are filled with.
    void setSample(const CertificateVariables::Sources& sample);

    // The root's child element that is a page, and puts a changed one in its place.
    const TemplateElement& pageElement(int page) const;
    // Draws the pages again; on failure (no edit should cause one) the pages stay as they were.
    bool replacePageElement(int page, const TemplateElement& element, QString* error);

    int pageCount() const { return int(m_form.pages.size()); }
    const CertificateTemplatePage& formPage(int page) const { return m_form.pages[size_t(page)]; }
    // The page as it prints for the sample participant, with hidden objects drawn as not printed.
    const CertificatePage& page(int page) const { return m_pages[size_t(page)]; }

    // The element at a path, nullptr where there is none.
    const TemplateElement* element(const Path& path) const;
    // The object as the template describes it (mm from its band's corner, texts unfilled).
    const CertificateObject* formObject(const Path& path) const;
    // Where on its page the object is drawn; nullptr for an object the page leaves out.
    const CertificateObject* placedObject(int page, const Path& path) const;
    // The page index of a path.
    int pageOf(const Path& path) const;

private:
    bool build(QString* error);

    TemplateDocument m_document;
    QString m_fileName;
    CertificateVariables::Sources m_sample;
    CertificateTemplate m_form;
    std::vector<CertificatePage> m_pages;
};
