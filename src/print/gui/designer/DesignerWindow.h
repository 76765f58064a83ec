#pragma once

#include "DesignerDocument.h"
#include "DesignerSample.h"
#include "print/certificate/BlankTemplate.h"

#include <QDialog>
#include <QList>
#include <functional>

class DesignerProperties;
class DesignerScene;
class DesignerView;
class Prompter;
class QAction;
class QComboBox;
class QLabel;
class QMainWindow;
class QTabBar;
class QUndoStack;

// The certificate designer: one template at a time, its pages drawn as they print, objects
// moved and sized with the mouse or the keys, their properties in a panel beside the page.
// Every change can be undone; closing with changes not saved asks first.
class DesignerWindow : public QDialog
{
    Q_OBJECT

public:
    using Path = DesignerDocument::Path;

    // New templates are proposed in `formsFolder`; a template is saved in its own folder.
    DesignerWindow(Prompter& prompter, const QString& formsFolder, QWidget* parent = nullptr);
    ~DesignerWindow() override;

    // Opens the designer modally for the template file; nothing happens for a file that is gone.
    static void design(const QString& fileName, const QString& formsFolder, Prompter& prompter,
        const QList<DesignerSample>& samples, QWidget* parent);

    // False with the reason told when the file cannot be read.
    bool open(const QString& fileName);
    void newTemplate(BlankTemplate::Format format);
    void setSamples(const QList<DesignerSample>& samples);

    // Saving; false when it failed (told) or was cancelled. Pending field edits are taken first.
    bool save();
    bool saveAs();
    bool isModified() const;
    bool isReadOnly() const { return m_readOnly; }

    DesignerDocument& document() { return m_document; }
    DesignerScene* scene() const { return m_scene; }
    DesignerView* view() const { return m_view; }
    DesignerProperties* properties() const { return m_properties; }
    QString note() const;
    QUndoStack* undoStack() const { return m_undo; }
    int currentPage() const { return m_page; }
    void setCurrentPage(int page);

    // The commands of the menus, for keys and tests alike.
    void addObject(CertificateObject::Kind kind);
    void deleteSelected();
    void copySelected();
    void paste();
    enum class Alignment
    {
        Left,
        Centre,
        Right
    };
    void alignSelected(Alignment alignment);
    void moveSelectedInOrder(bool forward);
    // Moves the selected objects (mm, right and down positive) or changes their size.
    void moveSelected(QPointF deltaMm);
    void resizeSelected(QSizeF deltaMm);

    // Puts a page element in place and selects the objects: what undo and redo do.
    void applyPage(int page, const TemplateElement& element, const QList<Path>& selection);

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    // Asks first when there are changes not saved; Escape in the question keeps the window open.
    void reject() override;

private:
    void buildMenus();
    void refresh(const QList<Path>& selection);
    void updateProperties();
    void updateTitle();
    bool handleKey(class QKeyEvent* event);
    void selectNext(bool forward);
    // True when the window may drop what it has: saved, discarded, or nothing to lose.
    bool mayDropChanges();
    // Pushes the change of the current page's element as one undo step.
    void pushPageChange(const QString& text, const TemplateElement& after, const QList<Path>& selectionAfter);
    // Changes every selected object's element; no step when nothing changed.
    void changeSelected(
        const QString& text, const std::function<void(TemplateElement&, const CertificateObject& placed)>& change);
    // The element the page-relative path leads to inside a copy of a page element.
    static TemplateElement* descend(TemplateElement& page, const Path& path);
    // Where objects go that are added to the current page: its participant band, else its first band, else the page.
    Path targetParent() const;
    // Copies of the elements, named anew and moved by `offsetMm`, after the other children of `parent`.
    void insertObjects(const QList<TemplateElement>& elements, const Path& parent, QPointF offsetMm);
    void choosePicture();

    Prompter& m_prompter;
    QString m_formsFolder;
    DesignerDocument m_document;
    bool m_readOnly = false;
    int m_page = 0;
    QList<DesignerSample> m_samples;
    QList<TemplateElement> m_clipboard;
    Path m_clipboardParent;

    QMainWindow* m_main;
    DesignerScene* m_scene;
    DesignerView* m_view;
    DesignerProperties* m_properties;
    QUndoStack* m_undo;
    QTabBar* m_pageTabs;
    QComboBox* m_sampleList;
    QLabel* m_status;
    QLabel* m_note; // what keeps the selected object off paper
    QAction* m_snapAction = nullptr;
    bool m_fitted = false;
};
