#pragma once

#include <QWidget>

class QLabel;

// "Bitte warten!" with one line saying what is going on, shown while the window thread is busy.
// Closing it frees it.
class WaitWindow : public QWidget
{
    Q_OBJECT

public:
    // Centred on `parent`'s window, or on the screen without one.
    explicit WaitWindow(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_message = nullptr;
};
