#pragma once

#include <QWidget>
#include <functional>

// Answers the next modal window once the caller's exec() has shown it: `answer` gets the window
// and clicks or types into it. A window still open afterwards (a failed check inside `answer`)
// is closed, so that the caller never waits for ever.
void answerNextModal(std::function<void(QWidget*)> answer);

// Answers the modal window of class `type` once one is shown, however many turns of the event
// loop that takes; for a window that opens after the one being answered has closed.
void answerModalOf(const QMetaObject& type, std::function<void(QWidget*)> answer);
