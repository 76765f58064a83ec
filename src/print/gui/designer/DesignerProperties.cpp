#include "DesignerProperties.h"

#include "print/certificate/TemplateObjects.h"
#include "print/certificate/TemplateVariablesCatalog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {
QDoubleSpinBox* millimetreBox(QWidget* parent, double minimum)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(minimum, CertificateTemplate::maxPageMm);
    box->setDecimals(2);
    box->setSingleStep(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setKeyboardTracking(false);
    return box;
}

// A setter of TemplateObjects for a property that is on or off.
using PropertyFlagSetter = void (*)(TemplateElement&, bool);

// The frame choices: the sides they stand for.
const int frameChoices[] = {0, 15, CertificateObject::FrameTop, CertificateObject::FrameBottom,
    CertificateObject::FrameTop | CertificateObject::FrameBottom};
} // namespace

DesignerProperties::DesignerProperties(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("designerProperties"));
    m_form = new QFormLayout(this);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    m_name = add(new QLineEdit(this), QStringLiteral("Na&me:"), "nameField");
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        if (!m_filling && m_name->isModified())
            emit nameRequested(m_name->text().trimmed());
        m_name->setModified(false);
    });
    m_left = add(millimetreBox(this, -CertificateTemplate::maxPageMm), QStringLiteral("&Links:"), "leftField");
    m_top = add(millimetreBox(this, -CertificateTemplate::maxPageMm), QStringLiteral("&Oben:"), "topField");
    m_width = add(millimetreBox(this, 0), QStringLiteral("Br&eite:"), "widthField");
    m_height = add(millimetreBox(this, 0), QStringLiteral("&Höhe:"), "heightField");
    for (QDoubleSpinBox* box : {m_left, m_top, m_width, m_height})
        connect(box, &QDoubleSpinBox::valueChanged, this, &DesignerProperties::emitBox);

    m_text = add(new QPlainTextEdit(this), QStringLiteral("&Text:"), "textField");
    m_text->setTabChangesFocus(true);
    m_text->setMinimumHeight(70);
    m_text->installEventFilter(this);
    m_variables = new QToolButton(this);
    m_variables->setObjectName(QStringLiteral("variablesButton"));
    m_variables->setText(QStringLiteral("&Variable einfügen"));
    m_variables->setAccessibleName(QStringLiteral("Variable einfügen"));
    m_variables->setToolTip(QStringLiteral("Setzt einen Wert des Teilnehmers oder des Turniers in den Text"));
    m_variables->setPopupMode(QToolButton::InstantPopup);
    m_variables->setFocusPolicy(Qt::StrongFocus);
    auto* menu = new QMenu(m_variables);
    menu->setObjectName(QStringLiteral("variablesMenu"));
    for (const QString& group : TemplateVariablesCatalog::groups()) {
        QMenu* groupMenu = menu->addMenu(QLatin1Char('&') + group);
        for (const TemplateVariable& variable : TemplateVariablesCatalog::inGroup(group)) {
            QAction* action = groupMenu->addAction(variable.caption + QStringLiteral("\t") + variable.text);
            connect(action, &QAction::triggered, this, [this, text = variable.text] {
                m_text->insertPlainText(text);
                m_text->setFocus();
                commitPending();
            });
        }
    }
    m_variables->setMenu(menu);
    m_form->addRow(QString(), m_variables);

    m_family = add(new QFontComboBox(this), QStringLiteral("&Schriftart:"), "familyField");
    connect(m_family, &QFontComboBox::activated, this, [this] {
        const QString family = m_family->currentFont().family();
        emit editRequested(QStringLiteral("Schriftart"), [family](TemplateElement& element, const CertificateObject&) {
            TemplateObjects::setFontFamily(element, family);
        });
    });
    m_points = add(new QSpinBox(this), QStringLiteral("Schrift&größe:"), "pointsField");
    m_points->setRange(1, 400);
    m_points->setSuffix(QStringLiteral(" pt"));
    m_points->setKeyboardTracking(false);
    connect(m_points, &QSpinBox::valueChanged, this, [this](int points) {
        if (m_filling)
            return;
        emit editRequested(
            QStringLiteral("Schriftgröße"), [points](TemplateElement& element, const CertificateObject&) {
                TemplateObjects::setFontPoints(element, points);
            });
    });
    auto* styles = new QWidget(this);
    auto* stylesLayout = new QHBoxLayout(styles);
    stylesLayout->setContentsMargins(0, 0, 0, 0);
    m_bold = new QCheckBox(QStringLiteral("&fett"), styles);
    m_italic = new QCheckBox(QStringLiteral("k&ursiv"), styles);
    m_underline = new QCheckBox(QStringLiteral("unter&strichen"), styles);
    m_bold->setObjectName(QStringLiteral("boldField"));
    m_italic->setObjectName(QStringLiteral("italicField"));
    m_underline->setObjectName(QStringLiteral("underlineField"));
    const std::pair<QCheckBox*, PropertyFlagSetter> styleSetters[] = {{m_bold, &TemplateObjects::setFontBold},
        {m_italic, &TemplateObjects::setFontItalic}, {m_underline, &TemplateObjects::setFontUnderline}};
    for (const auto& [box, setter] : styleSetters) {
        stylesLayout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, setter](bool on) {
            if (!m_filling)
                emit editRequested(QStringLiteral("Schriftstil"),
                    [setter, on](TemplateElement& element, const CertificateObject&) { setter(element, on); });
        });
    }
    stylesLayout->addStretch();
    m_form->addRow(QStringLiteral("Schriftstil:"), styles);
    m_color = add(new QPushButton(this), QStringLiteral("&Farbe:"), "colorField");
    // Enter in a field takes its value; it must not open the colours as the window's default button.
    m_color->setAutoDefault(false);
    connect(m_color, &QPushButton::clicked, this, &DesignerProperties::chooseColor);

    m_horizontal = add(new QComboBox(this), QStringLiteral("Ausri&chtung:"), "horizontalField");
    m_horizontal->addItems(
        {QStringLiteral("links"), QStringLiteral("zentriert"), QStringLiteral("rechts"), QStringLiteral("Blocksatz")});
    m_vertical = add(new QComboBox(this), QStringLiteral("&Senkrecht:"), "verticalField");
    m_vertical->addItems({QStringLiteral("oben"), QStringLiteral("Mitte"), QStringLiteral("unten")});
    const auto emitAlignment = [this] {
        if (m_filling)
            return;
        const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
        const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        const Qt::Alignment alignment
            = horizontal[std::max(0, m_horizontal->currentIndex())] | vertical[std::max(0, m_vertical->currentIndex())];
        emit editRequested(
            QStringLiteral("Ausrichtung"), [alignment](TemplateElement& element, const CertificateObject&) {
                TemplateObjects::setAlignment(element, alignment);
            });
    };
    connect(m_horizontal, &QComboBox::activated, this, emitAlignment);
    connect(m_vertical, &QComboBox::activated, this, emitAlignment);

    const auto flagBox
        = [this](const QString& text, const char* name, PropertyFlagSetter setter, const QString& undoText) {
              auto* box = new QCheckBox(text, this);
              box->setObjectName(QLatin1String(name));
              m_form->addRow(QString(), box);
              connect(box, &QCheckBox::toggled, this, [this, setter, undoText](bool on) {
                  if (!m_filling)
                      emit editRequested(undoText,
                          [setter, on](TemplateElement& element, const CertificateObject&) { setter(element, on); });
              });
              return box;
          };
    m_wordWrap = flagBox(QStringLiteral("&Zeilenumbruch"), "wordWrapField", &TemplateObjects::setWordWrap,
        QStringLiteral("Zeilenumbruch"));
    m_autoWidth = flagBox(QStringLiteral("&wächst mit dem Inhalt"), "autoWidthField", &TemplateObjects::setAutoWidth,
        QStringLiteral("Breite nach Inhalt"));

    m_frame = add(new QComboBox(this), QStringLiteral("&Rahmen:"), "frameField");
    m_frame->addItems({QStringLiteral("ohne"), QStringLiteral("ringsum"), QStringLiteral("oben"),
        QStringLiteral("unten"), QStringLiteral("oben und unten")});
    m_frameWidth = add(millimetreBox(this, 0), QStringLiteral("Rahmenbrei&te:"), "frameWidthField");
    m_frameWidth->setSingleStep(0.1);
    const auto emitFrame = [this] {
        if (m_filling)
            return;
        const int sides = frameChoices[std::max(0, m_frame->currentIndex())];
        const double width = m_frameWidth->value();
        emit editRequested(
            QStringLiteral("Rahmen"), [sides, width](TemplateElement& element, const CertificateObject&) {
                TemplateObjects::setFrameSides(element, sides);
                TemplateObjects::setFrameWidth(element, width);
            });
    };
    connect(m_frame, &QComboBox::activated, this, emitFrame);
    connect(m_frameWidth, &QDoubleSpinBox::valueChanged, this, emitFrame);

    m_printable = flagBox(QStringLiteral("wird &gedruckt (sonst nur in der Vorschau)"), "printableField",
        &TemplateObjects::setPrintable, QStringLiteral("Druckbar"));
    m_tag = add(new QSpinBox(this), QStringLiteral("&Kennzahl (Tag):"), "tagField");
    m_tag->setRange(-1000000, 1000000);
    m_tag->setKeyboardTracking(false);
    connect(m_tag, &QSpinBox::valueChanged, this, [this](int tag) {
        if (!m_filling)
            emit editRequested(QStringLiteral("Kennzahl"),
                [tag](TemplateElement& element, const CertificateObject&) { TemplateObjects::setTag(element, tag); });
    });
    showObject(nullptr, nullptr, nullptr, 0);
}

template <typename Field> Field* DesignerProperties::add(Field* field, const QString& label, const char* name)
{
    field->setObjectName(QLatin1String(name));
    auto* caption = new QLabel(label, this);
    caption->setBuddy(field);
    m_form->addRow(caption, field);
    return field;
}

void DesignerProperties::showObject(
    const TemplateElement* element, const CertificateObject* placed, const CertificateObject* form, int selectedCount)
{
    m_filling = true;
    const bool one = element && placed && form;
    // With several selected the font and alignment fields change them all; place, name and text are one object's.
    setEnabled(one || selectedCount > 1);
    bool textAllowed = false;
    if (one) {
        m_name->setText(element->attribute(QStringLiteral("Name")));
        m_left->setValue(placed->rect.left());
        m_top->setValue(placed->rect.top());
        m_width->setValue(placed->rect.width());
        m_height->setValue(placed->rect.height());
        const bool text = form->kind == CertificateObject::Kind::Text || form->kind == CertificateObject::Kind::Barcode;
        m_shownText = QString(form->text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        m_text->setPlainText(m_shownText);
        textAllowed = text && form->dataField.isEmpty();
        m_family->setCurrentFont(QFont(form->font.family()));
        // The name the form gives, though a metric twin may stand in for it on this computer.
        m_family->setEditText(form->font.families().value(0, form->font.family()));
        m_points->setValue(int(std::lround(form->font.pointSizeF())));
        m_bold->setChecked(form->font.bold());
        m_italic->setChecked(form->font.italic());
        m_underline->setChecked(form->font.underline());
        m_fontColor = form->fontColor;
        m_color->setText(m_fontColor.name());
        m_horizontal->setCurrentIndex(form->alignment & Qt::AlignHCenter ? 1
                : form->alignment & Qt::AlignRight                       ? 2
                : form->alignment & Qt::AlignJustify                     ? 3
                                                                         : 0);
        m_vertical->setCurrentIndex(form->alignment & Qt::AlignVCenter ? 1 : form->alignment & Qt::AlignBottom ? 2 : 0);
        m_wordWrap->setChecked(form->wordWrap);
        m_autoWidth->setChecked(form->autoWidth);
        const auto* choice = std::find(std::begin(frameChoices), std::end(frameChoices), form->frameSides);
        m_frame->setCurrentIndex(choice == std::end(frameChoices) ? -1 : int(choice - std::begin(frameChoices)));
        m_frameWidth->setValue(form->frameWidthMm);
        m_printable->setChecked(form->printable);
        m_tag->setValue(form->tag);
    } else {
        m_shownText.clear();
        m_text->clear();
        m_name->clear();
    }
    const bool single = one && selectedCount == 1;
    for (QWidget* field : std::initializer_list<QWidget*> {m_name, m_left, m_top, m_width, m_height})
        field->setEnabled(single);
    m_text->setEnabled(single && textAllowed);
    m_variables->setEnabled(single && textAllowed);
    m_filling = false;
}

void DesignerProperties::commitPending()
{
    const QString text = m_text->toPlainText();
    if (m_filling || !m_text->isEnabled() || text == m_shownText)
        return;
    m_shownText = text;
    emit editRequested(QStringLiteral("Text"),
        [text](TemplateElement& element, const CertificateObject&) { TemplateObjects::setText(element, text); });
}

void DesignerProperties::focusFirstField()
{
    for (QWidget* field : std::initializer_list<QWidget*> {m_name, m_text, m_family}) {
        if (field->isEnabled()) {
            field->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

bool DesignerProperties::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::FocusOut)
        commitPending();
    return QWidget::eventFilter(watched, event);
}

void DesignerProperties::emitBox()
{
    if (m_filling)
        return;
    emit boxRequested(QRectF(m_left->value(), m_top->value(), m_width->value(), m_height->value()));
}

void DesignerProperties::chooseColor()
{
    const QColor color = QColorDialog::getColor(m_fontColor, this, QStringLiteral("Schriftfarbe"));
    if (!color.isValid())
        return;
    m_fontColor = color;
    m_color->setText(color.name());
    emit editRequested(QStringLiteral("Schriftfarbe"),
        [color](TemplateElement& element, const CertificateObject&) { TemplateObjects::setFontColor(element, color); });
}
