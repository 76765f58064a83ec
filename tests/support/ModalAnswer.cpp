/*
 * Schedules callbacks that run inside the event loop of a modal exec(), so both functions return
 * at once and are called before the window opens.
 */
#include "ModalAnswer.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

void answerNextModal(std::function<void(QWidget*)> answer)
{
    QTimer::singleShot(0, qApp, [answer] {
        // The QPointer turns null if the answer deletes the window, which keeps the check
        // afterwards valid.
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        QVERIFY2(modal, "no modal window is open");
        answer(modal);
        if (modal && modal->isVisible())
            modal->close();
    });
}

void answerModalOf(const QMetaObject& type, std::function<void(QWidget*)> answer)
{
    auto* watch = new QTimer(qApp);
    watch->setInterval(0);
    const QMetaObject* wanted = &type;
    QObject::connect(watch, &QTimer::timeout, qApp, [watch, wanted, answer] {
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal || !modal->metaObject()->inherits(wanted))
            return;
        // Stopped before answering, since an answer that runs an event loop would let the timer
        // fire again.
        watch->stop();
        watch->deleteLater();
        answer(modal);
        if (modal && modal->isVisible())
            modal->close();
    });
    watch->start();
}
