#pragma once

#include <QWidget>
#include <functional>

// Answers the next modal window once the caller's exec() has shown it: `answer` gets the window
// and clicks or types into it. A window still open afterwards (a failed check inside `answer`)
// is closed, so that the caller never waits for ever.
void answerNextModal(std::function<void(QWidget*)> answer);
