#include "ModalAnswer.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

void answerNextModal(std::function<void(QWidget*)> answer)
{
    QTimer::singleShot(0, qApp, [answer] {
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        QVERIFY2(modal, "no modal window is open");
        answer(modal);
        if (modal && modal->isVisible())
            modal->close();
    });
}
