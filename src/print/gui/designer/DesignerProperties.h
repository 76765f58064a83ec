#pragma once

#include "print/certificate/CertificateTemplate.h"
#include "print/certificate/TemplateDocument.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

// The properties of the selected object: place and size in millimetres on the page, font,
// alignment, frame, name and tag, and a text's content. Each field changes the template when
// the user is done with it.
class DesignerProperties : public QWidget
{
    Q_OBJECT

public:
    using Edit = std::function<void(TemplateElement& element, const CertificateObject& placed)>;

    explicit DesignerProperties(QWidget* parent = nullptr);

    // The object to show: its element, where the page draws it and the template's own object
    // (unfilled text); nothing selected or several: fields show the first, box fields are off.
    void showObject(const TemplateElement* element, const CertificateObject* placed, const CertificateObject* form,
        int selectedCount);
    // Hands on an edit of the text field that is still being typed.
    void commitPending();
    void focusFirstField();
    QPlainTextEdit* textField() const { return m_text; }

signals:
    // `text` names the change for undo; the edit is applied to every selected object.
    void editRequested(const QString& text, const DesignerProperties::Edit& edit);
    // A box field changed: the selected object's new place and size on the page (mm).
    void boxRequested(const QRectF& rectMm);
    // A name the template has already.
    void nameRequested(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename Field> Field* add(Field* field, const QString& label, const char* name);
    void emitBox();
    void chooseColor();

    class QFormLayout* m_form = nullptr;
    QLineEdit* m_name;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_top;
    QDoubleSpinBox* m_width;
    QDoubleSpinBox* m_height;
    QPlainTextEdit* m_text;
    QToolButton* m_variables;
    QFontComboBox* m_family;
    QSpinBox* m_points;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QCheckBox* m_underline;
    QPushButton* m_color;
    QComboBox* m_horizontal;
    QComboBox* m_vertical;
    QCheckBox* m_wordWrap;
    QCheckBox* m_autoWidth;
    QComboBox* m_frame;
    QDoubleSpinBox* m_frameWidth;
    QCheckBox* m_printable;
    QSpinBox* m_tag;
    QColor m_fontColor;
    QString m_shownText;
    bool m_filling = false;
};
