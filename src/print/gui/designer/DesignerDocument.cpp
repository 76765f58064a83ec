#include "DesignerDocument.h"

namespace {
const CertificateObject* findObject(const std::vector<CertificateObject>& objects, const DesignerDocument::Path& path)
{
    for (const CertificateObject& object : objects) {
        if (object.elementPath == path)
            return &object;
    }
    return nullptr;
}
} // namespace

bool DesignerDocument::reset(TemplateDocument document, const QString& fileName, QString* error)
{
    TemplateDocument previous = std::move(m_document);
    m_document = std::move(document);
    const QString previousName = m_fileName;
    m_fileName = fileName;
    if (build(error))
        return true;
    m_document = std::move(previous);
    m_fileName = previousName;
    return false;
}

void DesignerDocument::setSample(const CertificateVariables::Sources& sample)
{
    m_sample = sample;
    build(nullptr);
}

const TemplateElement& DesignerDocument::pageElement(int page) const
{
    return m_document.root.children[size_t(m_form.pages[size_t(page)].elementIndex)];
}

bool DesignerDocument::replacePageElement(int page, const TemplateElement& element, QString* error)
{
    TemplateElement& target = m_document.root.children[size_t(m_form.pages[size_t(page)].elementIndex)];
    TemplateElement previous = target;
    target = element;
    if (build(error))
        return true;
    target = std::move(previous);
    build(nullptr);
    return false;
}

bool DesignerDocument::build(QString* error)
{
    auto form = CertificateTemplate::fromDocument(m_document, m_fileName, error);
    if (!form)
        return false;
    m_form = std::move(*form);
    // One page for each page of the form, as the first certificate of a printout shows it.
    CertificateTemplate single;
    std::vector<CertificatePage> pages;
    const CertificateVariables variables(m_sample);
    for (const CertificateTemplatePage& page : m_form.pages) {
        single.pages = {page};
        // Hidden objects are there to be changed as well; like what only the preview shows, they
        // are drawn as not printed.
        const auto showHidden = [](std::vector<CertificateObject>& objects) {
            for (CertificateObject& object : objects) {
                if (!object.visible) {
                    object.visible = true;
                    object.printable = false;
                }
            }
        };
        showHidden(single.pages.front().pageObjects);
        for (CertificateBand& band : single.pages.front().bands)
            showHidden(band.objects);
        std::vector<CertificatePage> prepared
            = CertificateRenderer::prepare(single, 1, [&variables](int) { return variables; });
        CertificatePage drawn = std::move(prepared.front());
        // What spills onto a further page is shown on the first all the same.
        for (size_t index = 1; index < prepared.size(); ++index)
            drawn.objects.insert(drawn.objects.end(), prepared[index].objects.begin(), prepared[index].objects.end());
        pages.push_back(std::move(drawn));
    }
    m_pages = std::move(pages);
    return true;
}

const TemplateElement* DesignerDocument::element(const Path& path) const
{
    const TemplateElement* element = &m_document.root;
    for (const int index : path) {
        if (index < 0 || size_t(index) >= element->children.size())
            return nullptr;
        element = &element->children[size_t(index)];
    }
    return element;
}

const CertificateObject* DesignerDocument::formObject(const Path& path) const
{
    for (const CertificateTemplatePage& page : m_form.pages) {
        if (const CertificateObject* found = findObject(page.pageObjects, path))
            return found;
        for (const CertificateBand& band : page.bands) {
            if (const CertificateObject* found = findObject(band.objects, path))
                return found;
        }
    }
    return nullptr;
}

const CertificateObject* DesignerDocument::placedObject(int page, const Path& path) const
{
    if (page < 0 || page >= pageCount())
        return nullptr;
    return findObject(m_pages[size_t(page)].objects, path);
}

int DesignerDocument::pageOf(const Path& path) const
{
    for (int page = 0; page < pageCount(); ++page) {
        if (!path.isEmpty() && path.first() == m_form.pages[size_t(page)].elementIndex)
            return page;
    }
    return -1;
}
