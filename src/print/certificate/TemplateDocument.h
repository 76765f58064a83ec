#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// What a template file holds besides elements: texts, comments, processing instructions and the
// like, kept as they were read so that a save gives back the file the user had.
struct TemplateNode
{
    enum class Kind
    {
        Text,
        CData,
        Comment,
        ProcessingInstruction,
        EntityReference,
        DocumentType
    };
    Kind kind = Kind::Text;
    // The text; for a processing instruction its target, for a document type its whole declaration.
    QString text;
    QString data; // a processing instruction's data
    // Inside an element: the index of the child element it stands before (children.size(): after the last).
    size_t before = 0;
};

// A certificate template file (".fr3") as the XML tree it is: every element with its attributes
// in their order and its children. The program reads the parts it knows and changes single
// attributes; everything else, including what it does not know, is written back as it was read.
class TemplateElement
{
public:
    QString name; // as written, with its prefix
    // In their order, namespace declarations among them.
    QList<std::pair<QString, QString>> attributes;
    std::vector<TemplateElement> children;
    std::vector<TemplateNode> nodes;

    // Null when the element has no such attribute; names are compared as the engine does, without case.
    QString attribute(const QString& key) const;
    bool hasAttribute(const QString& key) const;
    void setAttribute(const QString& key, const QString& value);
    // Depth first, this element included.
    template <typename Visit> void forEach(Visit&& visit) const
    {
        visit(*this);
        for (const TemplateElement& child : children)
            child.forEach(visit);
    }
};

class TemplateDocument
{
public:
    // Guards against files no teacher made: a form is some kilobytes, pictures included a few
    // megabytes. A picture of the largest size a form takes (20 MB, twice that as hex digits) fits.
    static constexpr qint64 maxFileSize = 64 * 1024 * 1024;
    static constexpr int maxElements = 5000;
    static constexpr int maxDepth = 32;

    // The file read, or nothing with a German reason naming the file in *error.
    static std::optional<TemplateDocument> load(const QString& fileName, QString* error);
    static std::optional<TemplateDocument> parse(const QByteArray& xml, const QString& fileName, QString* error);

    // UTF-8, whatever the file was read in; everything else as it was read.
    QByteArray toXml() const;
    // Written beside the target and put in its place once complete; an old file stays on failure.
    // A form too large to be opened again is not written; the reason says so.
    bool save(const QString& fileName, QString* error) const;

    TemplateElement root;
    // The XML declaration as written (empty when there was none), and what stands before and after the root.
    QString declaration;
    bool byteOrderMark = false;
    std::vector<TemplateNode> prolog;
    std::vector<TemplateNode> epilog;
};
