#pragma once
// Message boxes go through this interface so that tests can answer them from a script.

#include <QString>

namespace shell {

enum MsgBoxAnswer { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the box and waits for the answer. buttons: 0 OK, 4 Yes and No; plus 16, 32, 48
    // or 64 for the stop, question, warning or information icon. Returns 1, 6 or 7.
    virtual int ask(const QString& prompt, int buttons, const QString& title) = 0;
};

// Real modal boxes with Russian button texts, whatever Qt's translations say.
class WindowMessageBoxes : public MessageBoxes {
public:
    int ask(const QString& prompt, int buttons, const QString& title) override;
};

} // namespace shell
